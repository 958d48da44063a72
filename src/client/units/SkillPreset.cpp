/*
 * Loads a skill preset from an XML file and takes only its version number from it; the default
 * constructor does the same with SkillActionsFile.
 */
#include "client/units/SkillPreset.h"

#include "client/items/NameTables.h"

#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"

SkillPreset::SkillPreset() : SkillPreset(SkillActionsFile) {}

SkillPreset::SkillPreset(const std::string& path)
{
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    // The order of the tests matters: root must not be null and must have children before front()
    // is used. Only the first child is looked at, so "skills" has to come first.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != "skills") {
        LogLine(LogLevel::Error) << "Skill preset is corrupt.";
        return;
    }
    // A value given twice keeps the last one.
    for (const XMLElement::Child& child : root->GetChildren().front().second->GetChildren())
        if (child.first == "version")
            m_version = StringToLong(child.second->GetText());
}
