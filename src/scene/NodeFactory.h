#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"
#include "scene/SceneNode.h"

// Makes every picture: each node file is read into a template, kept under the
// name exactly as the caller wrote it while it is asked for, and callers get
// deep copies. A template holds its textures, so one that no request wanted
// for a while is let go (ReleaseIdle): the pictures of a closed screen can
// then leave the texture cache, and the cache holds what is in use.
// Also builds the pictures without a file: lines, polylines and rectangle
// outlines as untextured quads.
//
// The program's factory is made by the first Instance and lives to the end;
// a factory made directly (tests) is the instance while it lives, so that
// its templates, and the textures they hold, go with the test.
class NodeFactory : public DirectSingleton<NodeFactory> {
public:
    // Node files including each other deeper than this are given up.
    static const int32_t kMaxFileDepth = 32;
    // Sweeps without a request after which a template goes: long enough that
    // an effect played now and then is not read and loaded again each time.
    static const int32_t kIdleSweeps = 10;

    NodeFactory() = default;

    // The cached template, read on first request; null (logged) when the file
    // cannot be read, and then nothing is cached.
    IntrusivePtr<SceneNode> LoadTemplate(const std::string& fileName);
    // A deep copy of the template with its emitters; the template itself is
    // never handed out.
    IntrusivePtr<SceneNode> CreateNodeFromFile(const std::string& fileName);
    // A copy started at startTime (0: its clock's current time); a copy whose
    // root is an emitter stays unstarted.
    IntrusivePtr<SceneNode> CreateNode(const std::string& fileName, uint64_t startTime = 0);
    // One sweep (the application's, every second): forgets the templates that
    // no request asked for in the last kIdleSweeps sweeps; returns how many.
    // Copies made from them stay as they are.
    int32_t ReleaseIdle();
    size_t GetTemplateCount() const { return m_templates.size(); }

    // Reads a node file's items into node (a new one when null); null when
    // the file cannot be read or its root is not <node>.
    IntrusivePtr<SceneNode> LoadNodeFile(const std::string& fileName, IntrusivePtr<SceneNode> node);
    // Reads one <node> element into node (a new one when null) and returns
    // the node, which a replace item may have exchanged; fileName names the
    // element's file in messages.
    IntrusivePtr<SceneNode> ReadNodeElement(const IntrusivePtr<XMLElement>& element, IntrusivePtr<SceneNode> node,
                                            const std::string& fileName);

    // A quad of the line width from one point to the other, turned along it.
    IntrusivePtr<SceneNode> CreateLineNode(const Vector3& from, const Vector3& to, uint32_t colour);
    // A group of lines from point to point (and back to the first when
    // closed), with a square at the end of each segment while joints is on.
    IntrusivePtr<SceneNode> CreatePolylineNode(const std::vector<Vector2>& points, uint32_t colour, bool closed);
    // A group of lines around the points, without joints.
    IntrusivePtr<SceneNode> CreateClosedPolylineNode(const std::vector<Vector3>& points, uint32_t colour);
    // The outline of the rectangle between two opposite corners, in either order.
    IntrusivePtr<SceneNode> CreateRectangleNode(const Vector3& corner, const Vector3& opposite, uint32_t colour);
    IntrusivePtr<SceneNode> CreateRectangleNode(const Vector2& corner, const Vector2& opposite, uint32_t colour);

    // The thickness of every line built; callers set it and set it back.
    float lineWidth = 1.0f;
    // Whether polylines get a square at each joint.
    bool joints = true;

private:
    struct Reading;

    IntrusivePtr<SceneNode> ReadNode(const XMLElement& element, IntrusivePtr<SceneNode> node,
                                     const std::string& fileName);
    // An included node: a copy of a file's template, or an inline node.
    IntrusivePtr<SceneNode> ReadChildNode(const XMLElement& element, const std::string& fileName);
    void ReadNoise(const XMLElement& element, SceneNode& node);
    void ReadTrail(const XMLElement& element, SceneNode& node, const std::string& fileName);
    // The quad of the texture's own size for a node that named a texture but
    // no size.
    static void FitQuadToTexture(SceneNode& node);

    struct Cached {
        IntrusivePtr<SceneNode> node;
        // Sweeps since the last request.
        int32_t idleSweeps = 0;
    };
    std::map<std::string, Cached> m_templates;
    // Node files being read, one inside the other.
    int32_t m_fileDepth = 0;
    // Set when the depth limit was hit: every file being read gives up, up
    // to the outermost, which clears it.
    bool m_tooDeep = false;
};
