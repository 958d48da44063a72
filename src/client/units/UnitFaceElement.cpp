/*
 * Turns one XML entry of the face catalogue into an element and builds its display text. The
 * constructor walks the children once in document order and hands each part to ReadPart, which
 * keeps those whose type names a figure layer. Fields without a child keep their defaults, such as
 * category -1, which UnitFace::PutElement refuses.
 */
#include "client/units/UnitFaceElement.h"

#include "core/FormatText.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "gui/LanguageManager.h"

UnitFaceElement::UnitFaceElement(const XMLElement& element)
{
    if (element.GetChildren().empty()) {
        LogLine(LogLevel::Warning) << "Invalid or empty UnitFaceElement found";
        return;
    }
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.first;
        const std::string& text = child.second->GetText();
        // A later child of the same name overwrites an earlier one, while parts add up. The
        // remover child counts by being there, whatever its text.
        if (name == "id")
            m_id = StringToLong(text);
        else if (name == "analogid")
            m_analogId = StringToLong(text);
        else if (name == "forgender")
            m_forGender = StringToLong(text);
        else if (name == "category")
            m_category = StringToLong(text);
        else if (name == "lifetime")
            m_lifetime = StringToLong(text);
        else if (name == "group")
            m_group = StringToLong(text);
        else if (name == "color")
            m_color = StringToByte(text);
        else if (name == "remover")
            m_remover = true;
        else if (name == "part")
            ReadPart(*child.second);
    }
}

void UnitFaceElement::ReadPart(const XMLElement& part)
{
    // The type starts at -1, so a part without a type child fails the range check below.
    Part entry{-1, ""};
    std::string typeText;
    for (const XMLElement::Child& child : part.GetChildren()) {
        if (child.first == "type") {
            typeText = child.second->GetText();
            entry.type = StringToLong(typeText);
        } else if (child.first == "visual") {
            entry.visual = child.second->GetText();
        }
    }
    // The figure indexes its layers by type: only those can be drawn.
    if (entry.type < 0 || entry.type >= FigurePartCount) {
        LogLine(LogLevel::Warning) << "Invalid Face element: type \"" << typeText << "\", visual \"" << entry.visual
                                   << "\"";
        return;
    }
    m_parts.push_back(entry);
}

std::string UnitFaceElement::BuildText() const
{
    const LanguageManager& language = *LanguageManager::Instance();
    // Id 12 looks up "faceelement.id12".
    std::string text = language.GetLocalText("faceelement.id" + std::to_string(m_id));
    // A lifetime of 499 is added to the name; 500 gives the name alone.
    if (m_lifetime != 0 && m_lifetime < 500)
        text += FormatText(language.GetLocalText("faceelement.expired"), m_lifetime);
    return text;
}
