/*
 * Opens prototype XML files and turns the text of their elements into numbers; a missing file, or
 * one whose first top-level element has another name, gives null, and ReadPrototype then hands
 * nothing to its reader.
 */
#include "client/levelgen/PrototypeReader.h"

#include "client/items/NameTables.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"

IntrusivePtr<XMLElement> LoadPrototypeDocument(const std::string& path, const char* root, const char* invalidText)
{
    IntrusivePtr<XMLElement> holder = XMLLoader(path).Execute(true, false, 0);
    if (holder && !holder->GetChildren().empty()) {
        const XMLElement::Child& document = holder->GetChildren().front();
        if (document.first == root) {
            return document.second;
        }
    }
    LogLine(LogLevel::Warning) << invalidText << path;
    return nullptr;
}

int16_t ReadInt16(const XMLElement& element)
{
    return StringToInt16(element.GetText());
}

int32_t ReadCellKind(const XMLElement& element, int32_t current)
{
    const int32_t kind = FindName(CellKindNames, element.GetText());
    // A negative index means an unknown name, so the caller's earlier value stays.
    return kind < 0 ? current : kind;
}
