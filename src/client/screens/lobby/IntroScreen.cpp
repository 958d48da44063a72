#include "client/screens/lobby/IntroScreen.h"

#include "core/Log.h"
#include "core/util/xml/XMLLoader.h"

std::string IntroListFile = "/intro.xml";

std::string LoadIntroList(int32_t index)
{
    IntrusivePtr<XMLElement> document = XMLLoader(IntroListFile).Execute(true, false, 0);
    if (!document || document->GetChildren().empty() || document->GetChildren().front().first != "intro") {
        LogLine(LogLevel::Warning) << "Intro screens not specified";
        return "";
    }
    int32_t count = 0;
    for (const XMLElement::Child& child : document->GetChildren().front().second->GetChildren()) {
        if (child.first != "screen")
            continue;
        if (count == index)
            return child.second->GetText();
        ++count;
    }
    return "";
}
