#pragma once

#include <string>

#include "core/IntrusivePtr.h"
#include "core/util/file/BaseFile.h"
#include "core/util/xml/XMLElement.h"

// Reads one XML file into a tree of XMLElement, feeding expat in chunks so a
// file is never held whole. A loader serves one Execute: it reads the file
// from its current position.
class XMLLoader : public RefCounted {
public:
    // A null root is replaced by a new empty element.
    explicit XMLLoader(IntrusivePtr<BaseFile> file, IntrusivePtr<XMLElement> root = nullptr);
    // Opens path as a data path for reading; a missing file is logged there
    // and then parses as an empty file.
    explicit XMLLoader(const std::string& path, IntrusivePtr<XMLElement> root = nullptr);

    // Parses the file and moves its top-level elements into the root, which
    // it returns, or null when the parse failed. replaceChildren false
    // merges: each new element replaces the root's last child of its name.
    // keepOnError moves a partial tree into the root even on failure. A
    // codePage other than 0 converts the text inside "hierarchy" from UTF-8
    // to that code page (1251 is the one with tables). After the end of
    // "hierarchy" nothing is added and no further chunk is read.
    virtual IntrusivePtr<XMLElement> Execute(bool replaceChildren, bool keepOnError, unsigned int codePage);

private:
    IntrusivePtr<BaseFile> m_file;
    IntrusivePtr<XMLElement> m_root;
};
