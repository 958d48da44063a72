/*
 * Parses an XML file with expat and merges its top-level elements into a root element. Feed pushes
 * the file through the parser in chunks, and the handlers build a separate tree in an
 * XMLParseContext, with current marking the open element. Execute touches the root only after
 * parsing has ended, so a failed parse leaves it unchanged unless keepOnError is set. The element
 * named "hierarchy" steers the work: text conversion starts with it, and its end stops the
 * loading.
 */
#include "core/util/xml/XMLLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <expat.h>

#include "core/CodePage.h"
#include "core/Log.h"
#include "core/LogSection.h"
#include "core/util/file/DiskFile.h"

static_assert(std::is_same_v<XML_Char, char>, "expat must deliver UTF-8");

namespace {

// Expat takes an int length; the chunk also bounds the one reused buffer.
const long kChunkSize = 32767;
const char kHierarchy[] = "hierarchy";
// The one code page the engine keeps its texts in.
const unsigned int kEngineCodePage = 1251;

// What the expat handlers build during one Execute.
struct XMLParseContext {
    // current is initialised from document, which works because document is declared before it.
    explicit XMLParseContext(unsigned int page) : codePage(page), document(new XMLElement()), current(document.Get())
    {
    }

    // 0 leaves the text in UTF-8.
    unsigned int codePage;
    bool insideHierarchy = false;
    bool afterHierarchy = false;
    // Nameless: collects the document's top-level elements.
    IntrusivePtr<XMLElement> document;
    // Where the next child goes.
    XMLElement* current;
};

// Characters the code page lacks become its replacement character; a code
// page without tables here loses the text.
std::string ConvertUtf8ToCodePage(const char* data, int length, unsigned int codePage)
{
    if (codePage != kEngineCodePage) {
        LogLine(LogLevel::Error) << "MultiByteToWideChar error: " << unsigned(EINVAL);
        return std::string();
    }
    return Utf8ToCodePage(std::string(data, size_t(length)));
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    XMLParseContext& context = *static_cast<XMLParseContext*>(userData);
    if (context.afterHierarchy) {
        return;
    }
    if (!context.insideHierarchy && std::strcmp(name, kHierarchy) == 0) {
        context.insideHierarchy = true;
    }
    IntrusivePtr<XMLElement> element(new XMLElement());
    element->SetAttributes(attributes);
    context.current->AddChild(name, element);
    // A plain pointer is enough: the parent's child list now holds the element.
    context.current = element.Get();
}

void XMLCALL OnEndElement(void* userData, const XML_Char* name)
{
    // Expat pairs the ends with the starts; the name need not be compared.
    XMLParseContext& context = *static_cast<XMLParseContext*>(userData);
    if (std::strcmp(name, kHierarchy) == 0) {
        context.afterHierarchy = true;
    }
    // Elements starting after "hierarchy" are not added, yet their ends still arrive here. In a
    // root a holding hierarchy and then b, the end of b already moves current from a to the
    // document, and the end of a must not climb further to a null parent.
    if (context.current != context.document.Get()) {
        context.current = context.current->GetParent();
    }
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* data, int length)
{
    XMLParseContext& context = *static_cast<XMLParseContext*>(userData);
    if (context.afterHierarchy || context.current == context.document.Get()) {
        return;
    }
    // Text ahead of "hierarchy" stays in UTF-8, as do names and attribute values everywhere. Text
    // is appended because expat may deliver one run in several calls.
    if (context.codePage != 0 && context.insideHierarchy) {
        std::string converted = ConvertUtf8ToCodePage(data, length, context.codePage);
        context.current->AppendText(converted.data(), converted.size());
    } else {
        context.current->AppendText(data, size_t(length));
    }
}

// Feeds the file to the parser chunk by chunk. Nothing after the end of
// "hierarchy" is read. Logs a syntax error with its line.
bool Feed(XML_Parser parser, BaseFile& file, const XMLParseContext& context)
{
    std::vector<char> buffer(static_cast<size_t>(kChunkSize));
    long remaining = file.GetSize();
    for (;;) {
        // Capping the request at what remains keeps a MemoryFile that stands at its start from
        // flagging a read past its end.
        long read = file.Read(buffer.data(), std::min(remaining, kChunkSize));
        remaining -= read;
        // A short chunk is the last: 40000 bytes come as 32767 and 7233. A file of exactly 32767
        // bytes needs a second, empty chunk to finish the parse.
        bool final = read < kChunkSize;
        if (XML_Parse(parser, buffer.data(), int(read), final) == XML_STATUS_ERROR) {
            LogLine(LogLevel::Error) << "Failed parsing \"" << file.GetName()
                                     << "\": " << XML_ErrorString(XML_GetErrorCode(parser)) << " at line "
                                     << XML_GetCurrentLineNumber(parser);
            return false;
        }
        if (context.afterHierarchy || final) {
            return true;
        }
    }
}

} // namespace

XMLLoader::XMLLoader(IntrusivePtr<BaseFile> file, IntrusivePtr<XMLElement> root)
    : m_file(std::move(file)), m_root(root != nullptr ? std::move(root) : IntrusivePtr<XMLElement>(new XMLElement()))
{
}

// A file that cannot be opened shows up in Execute: it reads 0 bytes, and expat reports a document
// without any element as an error.
XMLLoader::XMLLoader(const std::string& path, IntrusivePtr<XMLElement> root)
    : XMLLoader(IntrusivePtr<BaseFile>(new DiskFile(path, DiskFile::OpenRead)), std::move(root))
{
}

IntrusivePtr<XMLElement> XMLLoader::Execute(bool replaceChildren, bool keepOnError, unsigned int codePage)
{
    LogSection section(Log::Instance()->GetStream(),
                       LogSection::SourceName(__FILE__, __LINE__,
                                              "IntrusivePtr<XMLElement> XMLLoader::Execute(bool, bool, unsigned int)"),
                       std::string(), true);
    XMLParseContext context(codePage);
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                          &XML_ParserFree);
    if (parser == nullptr) {
        LogLine(LogLevel::Error) << "Failed parsing \"" << m_file->GetName() << "\": out of memory";
        return nullptr;
    }
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), &OnStartElement, &OnEndElement);
    XML_SetCharacterDataHandler(parser.get(), &OnCharacterData);
    bool parsed = Feed(parser.get(), *m_file, context);
    parser.reset();

    // With keepOnError, the elements built before the error are still merged, but the result is
    // null, so the caller reaches them only through its own handle to the root.
    if (!parsed && !keepOnError) {
        return nullptr;
    }
    if (replaceChildren) {
        m_root->RemoveChildren();
    }
    for (XMLElement::Child& child : context.document->TakeChildren()) {
        if (!replaceChildren) {
            // A new element takes the place of the last one with its name but goes to the end: a
            // root with hierarchy and config that loads another hierarchy ends up with config,
            // hierarchy.
            m_root->RemoveLastChild(child.first);
        }
        m_root->AddChild(child.first, std::move(child.second));
    }
    return parsed ? m_root : nullptr;
}
