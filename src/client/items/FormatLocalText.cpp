/*
 * Turns a text with bars into a finished one. The form with one parameter cuts it at the bars,
 * resolves the arguments that name keys and hands the pieces to the form with two, which looks up
 * the format and fills it from left to right.
 */
#include "client/items/FormatLocalText.h"

#include "gui/LanguageManager.h"

namespace {

const std::string kPlaceholder = "%s";

// An argument that names a key: its text, or itself when the text is empty.
std::string ResolveArgument(const std::string& argument)
{
    // The length test leaves short texts such as "$50" alone, while "$abc" is looked up as "abc".
    if (argument.size() <= 3 || argument[0] != '$')
        return argument;
    std::string text = LanguageManager::Instance()->GetLocalText(argument.substr(1));
    return text.empty() ? argument : text;
}

} // namespace

std::string FormatLocalText(const std::string& format, const std::vector<std::string>& arguments)
{
    std::string result = format;
    if (!result.empty() && result[0] == '$')
        result = LanguageManager::Instance()->GetLocalText(result.substr(1));
    size_t from = 0;
    for (const std::string& argument : arguments) {
        const size_t at = result.find(kPlaceholder, from);
        if (at == std::string::npos)
            break;
        result.replace(at, kPlaceholder.size(), argument);
        from = at + argument.size();
    }
    return result;
}

std::string FormatLocalText(const std::string& text)
{
    const size_t bar = text.find('|');
    std::vector<std::string> arguments;
    if (bar != std::string::npos) {
        size_t start = bar + 1;
        // A text ending with "|" gives a last, empty argument.
        for (;;) {
            const size_t next = text.find('|', start);
            // For the last argument next is npos, which as a length makes substr take the rest of
            // the text.
            arguments.push_back(ResolveArgument(text.substr(start, next == std::string::npos ? next : next - start)));
            if (next == std::string::npos)
                break;
            start = next + 1;
        }
    }
    // Without a bar this is substr(0, npos), so the whole text is the format and there are no
    // arguments.
    return FormatLocalText(text.substr(0, bar), arguments);
}
