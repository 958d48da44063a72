/*
 * Builds scene nodes from XML files and from plain geometry. LoadTemplate keeps one parsed node
 * per file, CreateNodeFromFile makes a deep copy of it, and CreateNode also starts that copy on
 * its clock. LoadNodeFile and ReadNode call each other through nested items and share m_fileDepth
 * and m_tooDeep, which end a chain of files that include each other. The line, polyline and
 * rectangle makers compose their pictures from thin quads, grouped under a parent node where there
 * are several.
 */
#include "scene/NodeFactory.h"

#include <utility>

#include "core/Core.h"
#include "core/Log.h"
#include "core/util/xml/XMLLoader.h"
#include "scene/EngineApplication.h"
#include "scene/NodeValues.h"
#include "scene/VectorMath.h"

namespace {
const float kDefaultTrailLength = 400.0f;
// A joint square's side, in line widths.
const float kJointSize = 5.0f;

// A velocity or acceleration: sub-items x, y, z, or the text as x alone.
Vector3 ReadMotion(const XMLElement& element)
{
    Vector3 motion;
    if (element.GetChildren().empty()) {
        motion.x = ReadFloat(element);
    } else {
        ReadVector3(element, motion);
    }
    return motion;
}

void LogFileError(const std::string& fileName, const std::string& problem)
{
    LogLine(LogLevel::Error) << "Error loading file \"" << fileName << "\" - " << problem;
}
} // namespace

// The node being read and what its items said of its size.
struct NodeFactory::Reading {
    NodeFactory& factory;
    const std::string& fileName;
    IntrusivePtr<SceneNode> node;
    // Set when a mesh item or a replacing node supplies the size; ReadNode then does not fit the
    // quad to the texture.
    bool sizeKnown = false;
    bool textureGiven = false;
};

IntrusivePtr<SceneNode> NodeFactory::LoadTemplate(const std::string& fileName)
{
    auto cached = m_templates.find(fileName);
    if (cached != m_templates.end()) {
        cached->second.idleSweeps = 0;
        // This is the shared template itself: a change to it would show in later clones, so
        // CreateNodeFromFile copies it.
        return cached->second.node;
    }
    IntrusivePtr<SceneNode> node = LoadNodeFile(fileName, nullptr);
    if (node) {
        m_templates[fileName].node = node;
    } else if (!m_tooDeep) {
        // Nested loads stay silent while m_tooDeep is set. The outermost file clears it before
        // returning, so its failure is still logged here. A failed file is not cached and is tried
        // again on the next call.
        LogLine(LogLevel::Error) << "Failed to load node from \"" << fileName << "\"!";
    }
    return node;
}

int32_t NodeFactory::ReleaseIdle()
{
    int32_t released = 0;
    for (auto it = m_templates.begin(); it != m_templates.end();) {
        // LoadTemplate sets the count back to 0, so a template goes at the kIdleSweeps-th sweep in
        // a row without a load. Nodes cloned from it are separate and stay.
        if (++it->second.idleSweeps >= kIdleSweeps) {
            // erase returns the next entry, so the iterator is advanced only in the other branch.
            it = m_templates.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

IntrusivePtr<SceneNode> NodeFactory::CreateNodeFromFile(const std::string& fileName)
{
    IntrusivePtr<SceneNode> node = LoadTemplate(fileName);
    return node ? NodeAs<SceneNode>(node->DeepClone(true)) : node;
}

IntrusivePtr<SceneNode> NodeFactory::CreateNode(const std::string& fileName, uint64_t startTime)
{
    IntrusivePtr<SceneNode> node = CreateNodeFromFile(fileName);
    if (node && !node->GetEmitter()) {
        // A startTime of 0 stands for the node's current time. A lifetime of 2000 started at 10000
        // ends at 12000. Emitter nodes are not started and keep their relative times.
        node->Start(startTime != 0 ? int64_t(startTime) : node->Now(), true);
    }
    return node;
}

IntrusivePtr<SceneNode> NodeFactory::LoadNodeFile(const std::string& fileName, IntrusivePtr<SceneNode> node)
{
    // Items of files still open go on being read after the limit was hit, but no further file is
    // opened.
    if (m_tooDeep) {
        return nullptr;
    }
    // A file that includes itself, directly or through others, would
    // otherwise recurse until the stack runs out.
    if (m_fileDepth >= kMaxFileDepth) {
        LogFileError(fileName, "node files include each other more than " + std::to_string(kMaxFileDepth) +
                                   " levels deep");
        m_tooDeep = true;
        return nullptr;
    }
    IntrusivePtr<XMLElement> root = XMLLoader(fileName).Execute(true, false, 0);
    if (!root || root->GetChildren().empty()) {
        return nullptr;
    }
    const XMLElement::Child& document = root->GetChildren().front();
    if (document.first != "node") {
        LogFileError(fileName, "root item must be <node>");
        return nullptr;
    }
    ++m_fileDepth;
    // A node handed in is filled further; null makes ReadNode create one.
    node = ReadNode(*document.second, node, fileName);
    --m_fileDepth;
    if (!m_tooDeep) {
        return node;
    }
    // The flag is cleared by the outermost file, once the nesting has unwound, so the files in
    // between are discarded too and the next load starts fresh.
    if (m_fileDepth == 0) {
        m_tooDeep = false;
    }
    return nullptr;
}

IntrusivePtr<SceneNode> NodeFactory::ReadNodeElement(const IntrusivePtr<XMLElement>& element,
                                                     IntrusivePtr<SceneNode> node, const std::string& fileName)
{
    if (!element) {
        return node;
    }
    return ReadNode(*element, node, fileName);
}

// Reads the items into the given node or a new one. The table is built once and shared by nested
// calls, so the readers capture nothing and keep their state in Reading.
IntrusivePtr<SceneNode> NodeFactory::ReadNode(const XMLElement& element, IntrusivePtr<SceneNode> node,
                                              const std::string& fileName)
{
    static const ItemReaders<Reading> readers = {
        {"apply",
         [](const XMLElement& item, Reading& r) {
             // The applied file may replace the node; the node is what it read.
             IntrusivePtr<SceneNode> applied = r.factory.LoadNodeFile(item.GetText(), r.node);
             if (applied) {
                 r.node = applied;
             }
         }},
        {"replace",
         [](const XMLElement& item, Reading& r) {
             // Unlike apply, which reads a file onto the present node, this swaps in a copy of a
             // template; what earlier items set on the old node is dropped with it.
             IntrusivePtr<SceneNode> copy = r.factory.CreateNodeFromFile(item.GetText());
             if (copy) {
                 r.node = copy;
             }
             // A copy that already has a quad keeps its size even when a texture item follows.
             r.sizeKnown = !r.node->GetQuad().IsEmpty();
         }},
        {"node",
         [](const XMLElement& item, Reading& r) {
             IntrusivePtr<SceneNode> child = r.factory.ReadChildNode(item, r.fileName);
             if (child) {
                 r.node->AddChild(child);
             }
         }},
        {"timer",
         [](const XMLElement& item, Reading& r) {
             const std::string& clock = item.GetText();
             if (clock == "system") {
                 // Recursive, so children read so far change clock too; those read later do not.
                 // Text other than the two names leaves the clock as it is.
                 r.node->SetTimer(Core::Instance()->GetSystemTimer(), true, true);
             } else if (clock == "game") {
                 r.node->SetTimer(Core::Instance()->GetGameTimer(), true, true);
             }
         }},
        {"lifetime", [](const XMLElement& item, Reading& r) { r.node->SetTimeoutValue(ReadInteger(item)); }},
        {"position",
         [](const XMLElement& item, Reading& r) {
             Vector3 position;
             ReadVector3(item, position);
             r.node->SetPosition(position, true);
         }},
        {"rotation", [](const XMLElement& item, Reading& r) { r.node->SetRotation(ReadFloat(item), true); }},
        {"scale",
         [](const XMLElement& item, Reading& r) {
             Vector2 scale(1.0f, 1.0f);
             ReadVector2(item, scale);
             r.node->SetScale(scale, true);
         }},
        {"layer", [](const XMLElement& item, Reading& r) { r.node->SetLayer(ReadInteger(item), false); }},
        // Files say visible as layer 1 and invisible as layer 0; the
        // visibility itself stays.
        {"visible", [](const XMLElement& item, Reading& r) { r.node->SetLayer(ReadBoolean(item) ? 1 : 0, false); }},
        {"vivid", [](const XMLElement& item, Reading& r) { r.node->SetVivid(ReadBoolean(item)); }},
        {"texture",
         [](const XMLElement& item, Reading& r) {
             r.node->SetTextureByName(item.GetText());
             // The fitting waits until all items are read, as a mesh item may still follow.
             r.textureGiven = true;
         }},
        {"material",
         [](const XMLElement& item, Reading& r) { r.node->SetBlendMode(uint32_t(ReadInteger(item)), false); }},
        {"roamtype",
         [](const XMLElement& item, Reading& r) { r.node->SetRoam(ReadInteger(item), r.node->GetRoamValue()); }},
        {"roamvalue",
         [](const XMLElement& item, Reading& r) { r.node->SetRoam(r.node->GetRoamType(), ReadFloat(item)); }},
        {"mesh",
         [](const XMLElement& item, Reading& r) {
             QuadGeometry quad = r.node->GetQuad();
             SpriteNode::ReadSprite(item, quad);
             r.node->SetQuad(quad);
             r.sizeKnown = true;
         }},
        {"animation",
         [](const XMLElement& item, Reading& r) {
             AnimationSettings animation = r.node->GetAnimation();
             SpriteNode::ReadAnimation(item, animation);
             r.node->SetAnimation(animation);
         }},
        {"keyframe",
         [](const XMLElement& item, Reading& r) {
             IntrusivePtr<AnimationKey> key = KeyframedNode::ReadKeyframe(item);
             if (key) {
                 r.node->AddKey(key);
             } else {
                 LogFileError(r.fileName, "keyframe parameters are invalid");
             }
         }},
        {"velocity", [](const XMLElement& item, Reading& r) { r.node->SetVelocity(ReadMotion(item)); }},
        {"acceleration", [](const XMLElement& item, Reading& r) { r.node->SetAcceleration(ReadMotion(item)); }},
        {"rotatetodirection",
         [](const XMLElement& item, Reading& r) {
             // An empty item counts as true.
             r.node->SetRotateToDirection(item.GetText().empty() || ReadBoolean(item));
         }},
        {"prototype", [](const XMLElement& item, Reading& r) { r.node->SetEmitter(SceneNode::ReadEmitter(item)); }},
        {"noise", [](const XMLElement& item, Reading& r) { r.factory.ReadNoise(item, *r.node); }},
        {"trail", [](const XMLElement& item, Reading& r) { r.factory.ReadTrail(item, *r.node, r.fileName); }},
    };
    Reading reading{*this, fileName, node ? node : IntrusivePtr<SceneNode>(new SceneNode())};
    ReadItems(element, readers, reading);
    // apply or replace may have swapped the node, so the parameter can be out of date here.
    SceneNode& result = *reading.node;
    if (result.GetEmitter()) {
        result.FreezeEmitterTemplates();
    }
    if (reading.textureGiven && !reading.sizeKnown) {
        FitQuadToTexture(result);
    }
    return reading.node;
}

IntrusivePtr<SceneNode> NodeFactory::ReadChildNode(const XMLElement& element, const std::string& fileName)
{
    // Text alone names a file, whose cached template is cloned; sub-items define the child in
    // place.
    if (element.GetChildren().empty()) {
        return CreateNodeFromFile(element.GetText());
    }
    return ReadNode(element, nullptr, fileName);
}

void NodeFactory::ReadNoise(const XMLElement& element, SceneNode& node)
{
    if (element.GetChildren().empty()) {
        // An empty item switches noise off.
        node.SetNoise(false, 0, 0, 0, Vector3(), Vector2());
        return;
    }
    static const ItemReaders<NoiseRecord> readers = {
        {"timebegin", [](const XMLElement& item, NoiseRecord& n) { n.timeBegin = ReadInteger(item); }},
        {"timeend", [](const XMLElement& item, NoiseRecord& n) { n.timeEnd = ReadInteger(item); }},
        {"frequency", [](const XMLElement& item, NoiseRecord& n) { n.period = ReadInteger(item); }},
        {"position", [](const XMLElement& item, NoiseRecord& n) { ReadVector3(item, n.positionAmplitude); }},
        {"scale", [](const XMLElement& item, NoiseRecord& n) { ReadVector2(item, n.scaleAmplitude); }},
    };
    NoiseRecord noise;
    // Without a frequency item the period passed on is 0, whatever the record starts with.
    noise.period = 0;
    ReadItems(element, readers, noise);
    node.SetNoise(true, noise.timeBegin, noise.timeEnd, noise.period, noise.positionAmplitude, noise.scaleAmplitude);
}

void NodeFactory::ReadTrail(const XMLElement& element, SceneNode& node, const std::string& fileName)
{
    IntrusivePtr<SceneNode> trail;
    float length = kDefaultTrailLength;
    for (const XMLElement::Child& item : element.GetChildren()) {
        if (item.first == "node") {
            // The last node item wins; without one a null trail is passed on.
            trail = ReadChildNode(*item.second, fileName);
        } else if (item.first == "length") {
            length = ReadFloat(*item.second);
        }
    }
    node.SetTrail(trail, node.GetWorldPosition(), length);
}

void NodeFactory::FitQuadToTexture(SceneNode& node)
{
    node.SetQuad(QuadGeometry(1.0f, 1.0f, -1.0f, -1.0f));
    const Sprite* sprite = node.GetSprite();
    // Without its texture the node keeps the unit quad.
    if (sprite == nullptr || sprite->GetTexture() == 0) {
        return;
    }
    GraphicsDevice& graphics = EngineApplication::Instance()->GetGraphics();
    node.SetQuad(QuadGeometry(float(graphics.GetTextureWidth(sprite->GetTexture(), false)),
                              float(graphics.GetTextureHeight(sprite->GetTexture(), false)), -1.0f, -1.0f));
}

// A line is one quad, as long as the distance and lineWidth thick, placed midway between the ends
// and turned along them. From (0, 0, 0) to (30, 40, 0) it is 50 long at (15, 20, 0).
IntrusivePtr<SceneNode> NodeFactory::CreateLineNode(const Vector3& from, const Vector3& to, uint32_t colour)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    const Vector3 d = to - from;
    QuadGeometry quad(Length(d), lineWidth, -1.0f, -1.0f);
    quad.SetColour(colour);
    node->SetQuad(quad);
    node->SetPosition(Vector3((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f), true);
    node->SetRotation(DirectionAngle(d), true);
    return node;
}

IntrusivePtr<SceneNode> NodeFactory::CreatePolylineNode(const std::vector<Vector2>& points, uint32_t colour,
                                                        bool closed)
{
    IntrusivePtr<SceneNode> group = new SceneNode();
    const size_t n = points.size();
    // The test for 0 keeps the unsigned n - 1 from wrapping to a huge count. Four points give 3
    // segments, or 4 when closed.
    const size_t segments = closed ? n : (n == 0 ? 0 : n - 1);
    for (size_t i = 0; i < segments; ++i) {
        const Vector2& a = points[i];
        // In a closed line of four points, i = 3 gives (3 + 1) % 4 = 0 and leads back to the
        // first.
        const Vector2& b = points[(i + 1) % n];
        const Vector3 to(b.x, b.y, 0.0f);
        group->AddChild(CreateLineNode(Vector3(a.x, a.y, 0.0f), to, colour));
        if (!joints) {
            continue;
        }
        // The square keeps its size when the picture is scaled.
        IntrusivePtr<SceneNode> joint = new SceneNode();
        // With a lineWidth of 2 the side is 10.
        QuadGeometry quad(kJointSize * lineWidth, kJointSize * lineWidth, -1.0f, -1.0f);
        quad.ignoreScaleX = quad.ignoreScaleY = true;
        quad.SetColour(colour);
        joint->SetQuad(quad);
        // Squares sit at segment ends, so an open line has none at its first point.
        joint->SetPosition(to, true);
        group->AddChild(joint);
    }
    return group;
}

IntrusivePtr<SceneNode> NodeFactory::CreateClosedPolylineNode(const std::vector<Vector3>& points, uint32_t colour)
{
    IntrusivePtr<SceneNode> group = new SceneNode();
    // An empty list never reaches the % by 0 and gives an empty group. Two points give two lines
    // over the same stretch.
    for (size_t i = 0; i < points.size(); ++i) {
        group->AddChild(CreateLineNode(points[i], points[(i + 1) % points.size()], colour));
    }
    return group;
}

IntrusivePtr<SceneNode> NodeFactory::CreateRectangleNode(const Vector3& corner, const Vector3& opposite,
                                                         uint32_t colour)
{
    // The smaller x and y go to a: (10, 2) and (4, 8) become (4, 2) and (10, 8). The sides then
    // come in the same order whichever two opposite corners are given.
    Vector3 a = corner;
    Vector3 b = opposite;
    if (a.x > b.x) {
        std::swap(a.x, b.x);
    }
    if (a.y > b.y) {
        std::swap(a.y, b.y);
    }
    // a and b keep their own z; the two corners made here lie halfway between.
    const float z = (a.z + b.z) * 0.5f;
    return CreateClosedPolylineNode({a, Vector3(b.x, a.y, z), b, Vector3(a.x, b.y, z)}, colour);
}

IntrusivePtr<SceneNode> NodeFactory::CreateRectangleNode(const Vector2& corner, const Vector2& opposite,
                                                         uint32_t colour)
{
    return CreateRectangleNode(Vector3(corner.x, corner.y, 0.0f), Vector3(opposite.x, opposite.y, 0.0f), colour);
}
