#pragma once

#include <string>

#include "SceneFixture.h"
#include "core/util/file/MemoryFile.h"
#include "core/util/xml/XMLLoader.h"
#include "scene/NodeFactory.h"
#include "support/LogCapture.h"

// The document element of an XML text.
inline IntrusivePtr<XMLElement> Parse(const std::string& xml)
{
    IntrusivePtr<MemoryFile> file = new MemoryFile();
    file->Write(xml.data(), long(xml.size()));
    file->Seek(0, BaseFile::SeekBegin);
    IntrusivePtr<XMLElement> root = XMLLoader(file).Execute(true, false, 0);
    return root && !root->GetChildren().empty() ? root->GetChildren().front().second : nullptr;
}

// A node factory of the test's own beside the application, and the log
// lines written after the application started.
class NodeFileTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        log.Clear();
    }

    // A node read from a <node> element given as text.
    IntrusivePtr<SceneNode> Read(const std::string& xml, const std::string& fileName = "inline")
    {
        return factory.ReadNodeElement(Parse(xml), nullptr, fileName);
    }

    NodeFactory factory;
    LogCapture log;
};
