/*
 * Checks how the factory turns node XML into scene trees and how it draws lines, polylines and
 * rectangles as nodes. A file is read once into a cached template; CreateNode and
 * CreateNodeFromFile hand out copies of it, and CreateNode also starts the copy's relative times.
 * Read and ReadNodeElement take XML written in the test instead. Several tests end by looking at
 * the log, because a bad item is reported there while reading carries on. The expected numbers
 * depend on the fixture files and images, so a change to those can break tests here.
 */
#include "scene/NodeFactory.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "NodeFixture.h"

namespace {

// The path is relative, so the tests must run from the directory that holds tests/. The expected
// log messages and texture names are built on the same relative form.
const std::string kFolder = "tests/scene/fixtures/nodes/";

std::string Fixture(const std::string& name)
{
    return kFolder + name;
}

// The children of a node, ordered by position so tests can name them.
std::vector<IntrusivePtr<SceneNode>> ChildrenOf(const SceneNode& node)
{
    std::vector<IntrusivePtr<SceneNode>> children;
    for (const IntrusivePtr<HierarchyNode>& child : node.SnapshotChildren()) {
        children.push_back(NodeAs<SceneNode>(child));
    }
    // Children with equal x and y have no fixed order, since std::sort is not stable, so tests
    // that index the result need nodes at distinct positions. Depth does not take part.
    std::sort(children.begin(), children.end(), [](const IntrusivePtr<SceneNode>& a, const IntrusivePtr<SceneNode>& b) {
        return std::make_tuple(a->GetPosition().x, a->GetPosition().y) <
               std::make_tuple(b->GetPosition().x, b->GetPosition().y);
    });
    return children;
}

using NodeFactoryTest = NodeFileTest;
} // namespace

TEST_F(NodeFactoryTest, NestedInlineAndIncludedNodesBuildTheTree)
{
    IntrusivePtr<SceneNode> root = factory.CreateNodeFromFile(Fixture("tree.xml"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetPosition().x, 10.0f);
    EXPECT_EQ(root->GetPosition().y, 20.0f);
    EXPECT_EQ(root->GetLayer(), 3);
    std::vector<IntrusivePtr<SceneNode>> children = ChildrenOf(*root);
    ASSERT_EQ(children.size(), 2u);

    // The included leaf: a copy of its own template.
    const IntrusivePtr<SceneNode>& leaf = children[0];
    EXPECT_EQ(leaf->GetPosition().y, -7.0f);
    EXPECT_EQ(leaf->GetTextureName(), "tests/scene/fixtures/strip.png");
    EXPECT_NE(leaf.Get(), factory.LoadTemplate(Fixture("leaf.xml")).Get());
    EXPECT_EQ(leaf->GetWorldPosition().y, 13.0f);

    const IntrusivePtr<SceneNode>& inlined = children[1];
    EXPECT_EQ(inlined->GetPosition().x, 5.0f);
    EXPECT_EQ(inlined->GetQuad().width, 8.0f);
    EXPECT_EQ(inlined->GetQuad().height, 4.0f);
    EXPECT_EQ(inlined->GetLayer(), 0);
    std::vector<IntrusivePtr<SceneNode>> grandchildren = ChildrenOf(*inlined);
    ASSERT_EQ(grandchildren.size(), 1u);
    EXPECT_FLOAT_EQ(grandchildren[0]->GetRotation(), 1.5f);
    EXPECT_EQ(grandchildren[0]->GetWorldPosition().x, 15.0f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(NodeFactoryTest, ANodeWithOnlyATextureShowsTheWholeTextureAroundItsCentre)
{
    IntrusivePtr<SceneNode> leaf = factory.CreateNodeFromFile(Fixture("leaf.xml"));
    ASSERT_TRUE(leaf);
    const QuadGeometry& quad = leaf->GetQuad();
    EXPECT_EQ(quad.width, 64.0f); // tests/scene/fixtures/strip.png
    EXPECT_EQ(quad.height, 16.0f);
    EXPECT_EQ(quad.hotSpotX, 32.0f);
    EXPECT_EQ(quad.hotSpotY, 8.0f);
    ASSERT_NE(leaf->GetSprite(), nullptr);
    EXPECT_NE(leaf->GetSprite()->GetTexture(), 0u);
}

TEST_F(NodeFactoryTest, ATemplateNotAskedForGoesAfterItsIdleSweepsAndCopiesStay)
{
    const IntrusivePtr<SceneNode> copy = factory.CreateNode(Fixture("leaf.xml"));
    factory.CreateNode(Fixture("tree.xml")); // includes leaf.xml: two templates
    ASSERT_EQ(factory.GetTemplateCount(), 2u);
    // The loop runs one sweep short of the limit, so both templates have sat idle for kIdleSweeps
    // - 1 sweeps and neither may go yet.
    for (int sweep = 1; sweep < NodeFactory::kIdleSweeps; ++sweep) {
        EXPECT_EQ(factory.ReleaseIdle(), 0) << "sweep " << sweep;
    }
    // Asking for the tree resets its idle count but not the leaf's: the cached tree is returned
    // without reading its includes again. The next sweep is therefore the leaf's last.
    factory.LoadTemplate(Fixture("tree.xml"));
    EXPECT_EQ(factory.ReleaseIdle(), 1) << "the leaf, asked for last a whole idle time ago";
    EXPECT_EQ(factory.GetTemplateCount(), 1u);
    EXPECT_NE(copy->GetSprite()->GetTexture(), 0u) << "the copy keeps its texture";
    EXPECT_NE(factory.LoadTemplate(Fixture("leaf.xml")), nullptr) << "read again when asked for";
    EXPECT_EQ(factory.GetTemplateCount(), 2u);
}

TEST_F(NodeFactoryTest, ASecondRequestCopiesTheCachedTemplate)
{
    IntrusivePtr<SceneNode> cached = factory.LoadTemplate(Fixture("tree.xml"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(factory.LoadTemplate(Fixture("tree.xml")).Get(), cached.Get());

    IntrusivePtr<SceneNode> first = factory.CreateNodeFromFile(Fixture("tree.xml"));
    IntrusivePtr<SceneNode> second = factory.CreateNodeFromFile(Fixture("tree.xml"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first.Get(), cached.Get());
    EXPECT_EQ(ChildrenOf(*second).size(), 2u);
    EXPECT_EQ(second->GetLayer(), first->GetLayer());

    // Changes to one copy, to its layer and its list of children, must reach neither the other
    // copy nor the template.
    first->SetLayer(9, true);
    first->RemoveAllChildren();
    EXPECT_EQ(second->GetLayer(), 3);
    EXPECT_EQ(cached->GetLayer(), 3);
    EXPECT_EQ(ChildrenOf(*second).size(), 2u);
    EXPECT_EQ(ChildrenOf(*cached).size(), 2u);
}

TEST_F(NodeFactoryTest, AMissingFileIsLoggedAndNotCached)
{
    const std::string missing = Fixture("missing.xml");
    // Both ways of creating report the failure, which makes two messages. A single message would
    // mean that the failed read had been remembered.
    EXPECT_FALSE(factory.CreateNode(missing));
    EXPECT_FALSE(factory.CreateNodeFromFile(missing));
    EXPECT_EQ(log.Count(LogLevel::Error, "Failed to load node from \"" + missing + "\"!"), 2u);

    EXPECT_FALSE(factory.LoadTemplate(Fixture("wrongroot.xml")));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Error loading file \"" + Fixture("wrongroot.xml") +
                                             "\" - root item must be <node>"));
}

TEST_F(NodeFactoryTest, ApplyReadsAnotherFileIntoTheSameNode)
{
    IntrusivePtr<SceneNode> base = factory.CreateNodeFromFile(Fixture("base.xml"));
    ASSERT_TRUE(base && base->GetNoise());
    EXPECT_EQ(base->GetNoise()->period, 50);
    EXPECT_EQ(base->GetNoise()->positionAmplitude.x, 4.0f);

    // Apply acts at its place in the item order: it overrides items before it and yields to items
    // after it.
    IntrusivePtr<SceneNode> node = factory.CreateNodeFromFile(Fixture("apply.xml"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetLayer(), 2);              // the applied file's item came later
    EXPECT_FLOAT_EQ(node->GetRotation(), 0.5f);  // and this file's later item overrides it
    EXPECT_EQ(node->GetPosition().x, 3.0f);
    EXPECT_FALSE(node->GetNoise());              // an empty noise item removes the applied noise
}

TEST_F(NodeFactoryTest, ReplaceDropsWhatWasReadBefore)
{
    const std::string leaf = Fixture("leaf.xml");
    // Replace discards the layer of 7 and the child read before it and takes the base file's layer
    // of 2 and x of 3. The scale comes after it and so survives.
    IntrusivePtr<SceneNode> node = Read("<node><layer>7</layer><node>" + Fixture("base.xml") + "</node><replace>" +
                                        Fixture("base.xml") + "</replace><scale>3</scale></node>");
    EXPECT_EQ(node->GetLayer(), 2);
    EXPECT_TRUE(ChildrenOf(*node).empty());
    EXPECT_EQ(node->GetPosition().x, 3.0f);
    EXPECT_EQ(node->GetScale().x, 3.0f);

    // A replacement with a quad keeps it: a later texture does not resize it.
    IntrusivePtr<SceneNode> sized =
        Read("<node><replace>" + leaf + "</replace><texture>tests/scene/fixtures/pattern.png</texture></node>");
    EXPECT_EQ(sized->GetTextureName(), "tests/scene/fixtures/pattern.png");
    EXPECT_EQ(sized->GetQuad().width, 64.0f);

    // Without a quad the texture gives the size (pattern.png is padded to 32 x 16).
    IntrusivePtr<SceneNode> unsized = Read("<node><replace>" + Fixture("base.xml") +
                                           "</replace><texture>tests/scene/fixtures/pattern.png</texture></node>");
    EXPECT_EQ(unsized->GetQuad().width, 32.0f);
    EXPECT_EQ(unsized->GetQuad().height, 16.0f);

    // A replacement that cannot be read leaves the node.
    IntrusivePtr<SceneNode> kept = Read("<node><layer>6</layer><replace>" + Fixture("missing.xml") + "</replace></node>");
    EXPECT_EQ(kept->GetLayer(), 6);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to load node from \"" + Fixture("missing.xml") + "\"!"));
}

TEST_F(NodeFactoryTest, AnAppliedFileThatReplacesGivesTheNodeItRead)
{
    // Layer 8 is lost here although the outer file uses a plain apply: the replace inside the
    // applied file swaps the node, and the outer read must go on with the new one.
    IntrusivePtr<SceneNode> node = Read("<node><layer>8</layer><apply>" + Fixture("replacing.xml") + "</apply></node>");
    EXPECT_EQ(node->GetTextureName(), "tests/scene/fixtures/strip.png");
    EXPECT_EQ(node->GetLayer(), 4);
    EXPECT_EQ(node->GetPosition().y, -7.0f);
}

TEST_F(NodeFactoryTest, ItemValues)
{
    // The xml holds just the items, as the loop below adds the surrounding node element; check
    // looks at the finished node.
    struct Case {
        const char* xml;
        std::function<void(SceneNode&)> check;
    };
    // A bare number sets both x and y of a scale, but x alone of a velocity, leaving y at 0. With
    // axis tags, an axis left out keeps its default: 1 for scale, 0 for acceleration.
    const Case cases[] = {
        {"<scale>2</scale>", [](SceneNode& n) { EXPECT_EQ(n.GetScale().x, 2.0f); EXPECT_EQ(n.GetScale().y, 2.0f); }},
        {"<scale><x>2</x></scale>",
         [](SceneNode& n) { EXPECT_EQ(n.GetScale().x, 2.0f); EXPECT_EQ(n.GetScale().y, 1.0f); }},
        {"<velocity>50</velocity>",
         [](SceneNode& n) {
             EXPECT_EQ(n.GetVelocity().x, 50.0f);
             EXPECT_EQ(n.GetVelocity().y, 0.0f);
         }},
        {"<acceleration><y>-3</y><z>2</z></acceleration>",
         [](SceneNode& n) {
             EXPECT_EQ(n.GetAcceleration().x, 0.0f);
             EXPECT_EQ(n.GetAcceleration().y, -3.0f);
             EXPECT_EQ(n.GetAcceleration().z, 2.0f);
         }},
        {"<layer>4</layer><visible>false</visible>",
         [](SceneNode& n) {
             // The visible item writes the layer, replacing the 4 read before it: false gives 0
             // and true, in the next case, gives 1. IsVisible is separate and stays true.
             EXPECT_EQ(n.GetLayer(), 0);
             EXPECT_TRUE(n.IsVisible());
         }},
        {"<visible>true</visible>", [](SceneNode& n) { EXPECT_EQ(n.GetLayer(), 1); }},
        {"<position><z>-2</z></position><rotation>0.75</rotation>",
         [](SceneNode& n) {
             EXPECT_EQ(n.GetPosition().z, -2.0f);
             EXPECT_FLOAT_EQ(n.GetRotation(), 0.75f);
         }},
        {"<mesh><anchorx>3</anchorx><width>10</width><height>6</height><anchory>1</anchory></mesh>",
         [](SceneNode& n) {
             // Setting the width moves the hot spot to its middle, so the anchorx of 3 read
             // earlier becomes 10 / 2 = 5. The anchory comes after the height and keeps its 1.
             EXPECT_EQ(n.GetQuad().hotSpotX, 5.0f);
             EXPECT_EQ(n.GetQuad().hotSpotY, 1.0f);
             EXPECT_EQ(n.GetQuad().boundWidth, 10.0f);
         }},
        {"<mesh><width>10</width><boundwidth>30</boundwidth><height>4</height><color>0x80FF0000</color>"
         "<color3>012</color3><vertex2><x>7</x><y>-1</y><z>9</z></vertex2><fliphorizontal>yes</fliphorizontal>"
         "<ignore_scale_y>1</ignore_scale_y><colorappliestochild>off</colorappliestochild></mesh>",
         [](SceneNode& n) {
             const QuadGeometry& quad = n.GetQuad();
             EXPECT_EQ(quad.boundWidth, 30.0f);
             EXPECT_EQ(n.GetBoundScale().x, 3.0f);
             EXPECT_EQ(quad.colours[0], 0x80FF0000u);
             // Corner items count from 1 and the arrays from 0: color3 fills colours[2] and
             // vertex2 fills vertexOffsets[1]. The leading 0 makes 012 the number 8 + 2 = 10.
             EXPECT_EQ(quad.colours[2], 10u); // octal
             EXPECT_EQ(quad.vertexOffsets[1].x, 7.0f);
             EXPECT_EQ(quad.vertexOffsets[1].y, -1.0f);
             EXPECT_FALSE(QuadGeometry::IsOffsetSet(quad.vertexOffsets[0]));
             // Flags take words as well as digits: yes, on, true and 1 set them; no, off, false
             // and 0 clear them. An empty flag item counts as true, as the rotatetodirection case
             // below shows.
             EXPECT_TRUE(quad.flipHorizontal);
             EXPECT_FALSE(quad.ignoreScaleX);
             EXPECT_TRUE(quad.ignoreScaleY);
             EXPECT_FALSE(quad.colourAppliesToChild);
         }},
        {"<rotatetodirection></rotatetodirection>", [](SceneNode& n) { EXPECT_TRUE(n.GetRotateToDirection()); }},
        {"<rotatetodirection/><rotatetodirection>no</rotatetodirection>",
         [](SceneNode& n) { EXPECT_FALSE(n.GetRotateToDirection()); }},
        {"<keyframe><time>200</time><position><x>4</x></position><bogus>1</bogus><scale>3</scale></keyframe>",
         [](SceneNode& n) {
             // The unknown bogus item is passed over without a message, and the scale after it is
             // still read.
             ASSERT_EQ(n.GetKeys().size(), 1u);
             const AnimationKey& key = *n.GetKeys()[0];
             EXPECT_EQ(key.GetTime(), 200);
             EXPECT_EQ(key.GetPosition().x, 4.0f);
             EXPECT_EQ(key.GetScale().y, 3.0f);
             EXPECT_FALSE(key.HasRotation());
         }},
        {"<keyframe><time>1</time><rotation>2</rotation><time>300</time><color>0xFF00FF00</color></keyframe>",
         [](SceneNode& n) {
             // A second time item begins the key anew: the rotation read under time 1 is dropped
             // and one key at 300 remains.
             ASSERT_EQ(n.GetKeys().size(), 1u);
             EXPECT_EQ(n.GetKeys()[0]->GetTime(), 300);
             EXPECT_FALSE(n.GetKeys()[0]->HasRotation());
             EXPECT_EQ(n.GetKeys()[0]->GetColour(), 0xFF00FF00u);
         }},
        {"<lifetime>1500</lifetime><material>1</material><vivid>on</vivid>",
         [](SceneNode& n) {
             EXPECT_EQ(n.GetTimeout(), 1500);
             EXPECT_EQ(n.GetBlendMode(), 1u);
             EXPECT_TRUE(n.IsVivid());
         }},
        {"<roamtype>1</roamtype><roamvalue>0.5</roamvalue>",
         [](SceneNode& n) {
             EXPECT_EQ(n.GetRoamType(), 1);
             EXPECT_FLOAT_EQ(n.GetRoamValue(), 0.5f);
         }},
        {"<node><layer>1</layer></node><timer>game</timer>",
         [](SceneNode& n) {
             // The timer item comes after the child in the XML, so setting it has to reach
             // children already read.
             EXPECT_EQ(n.GetTimer().Get(), Core::Instance()->GetGameTimer().Get());
             EXPECT_EQ(NodeAs<SceneNode>(n.SnapshotChildren()[0])->GetTimer().Get(),
                       Core::Instance()->GetGameTimer().Get());
         }},
        {"<noise><timebegin>10</timebegin><timeend>90</timeend><scale><y>0.5</y></scale></noise>",
         [](SceneNode& n) {
             ASSERT_TRUE(n.GetNoise());
             EXPECT_EQ(n.GetNoise()->timeBegin, 10);
             EXPECT_EQ(n.GetNoise()->timeEnd, 90);
             // Noise fields that the XML leaves out stay 0, here the period and the x of the scale
             // amplitude. Unlike a node's own scale, x does not default to 1.
             EXPECT_EQ(n.GetNoise()->period, 0);
             EXPECT_EQ(n.GetNoise()->scaleAmplitude.x, 0.0f);
             EXPECT_EQ(n.GetNoise()->scaleAmplitude.y, 0.5f);
         }},
        {"<position><x>6</x></position><trail><length>100</length><node><layer>2</layer></node></trail>",
         [](SceneNode& n) {
             ASSERT_TRUE(n.GetTrail());
             EXPECT_EQ(n.GetTrail()->GetLayer(), 2);
             EXPECT_EQ(n.GetTrailLength(), 100.0f);
             EXPECT_EQ(n.GetTrailStart().x, 6.0f);
         }},
        {"<trail><node><layer>2</layer></node></trail><trail/>",
         [](SceneNode& n) {
             // An empty trail item undoes the earlier one, and the old trail node is not left
             // behind among the children.
             EXPECT_FALSE(n.GetTrail());
             EXPECT_TRUE(n.SnapshotChildren().empty());
         }},
        {"<prototype><count>3</count><optional/><randomvelocity>20</randomvelocity><randomacceleration/>"
         "<spawnrate>40</spawnrate></prototype><node><layer>1</layer></node>",
         [](SceneNode& n) {
             ASSERT_TRUE(n.GetEmitter());
             const EmitterRecord& emitter = *n.GetEmitter();
             EXPECT_EQ(emitter.count, 3);
             EXPECT_TRUE(emitter.optional);
             EXPECT_FALSE(emitter.attached);
             // A random item switches its effect on even when empty. The number in it is just the
             // range: 20 for velocity, 0 for the empty acceleration.
             EXPECT_TRUE(emitter.randomVelocity);
             EXPECT_EQ(emitter.velocityRange, 20);
             EXPECT_TRUE(emitter.randomAcceleration);
             EXPECT_EQ(emitter.accelerationRange, 0);
             EXPECT_EQ(emitter.spawnRate, 40);
             // The subtree became the emitter's hidden, frozen templates.
             const SceneNode& spawn = *NodeAs<SceneNode>(n.SnapshotChildren()[0]);
             // The node item follows the prototype in the XML, so the hiding and freezing has to
             // cover children that come after it as well.
             EXPECT_FALSE(spawn.IsVisible());
             EXPECT_TRUE(spawn.IsFrozen());
         }},
        {"<animation><enabled>1</enabled><frameend>3</frameend><currentframe>2</currentframe><fps>12</fps>"
         "<isplaying>1</isplaying><islooped>0</islooped><swapdirection>1</swapdirection></animation>",
         [](SceneNode& n) {
             const AnimationSettings& a = n.GetAnimation();
             EXPECT_TRUE(a.enabled);
             EXPECT_EQ(a.lastFrame, 3);
             EXPECT_EQ(a.currentFrame, 2);
             EXPECT_EQ(a.framesPerSecond, 12);
             EXPECT_TRUE(a.playing);
             EXPECT_FALSE(a.looped);
             EXPECT_TRUE(a.forward);
             EXPECT_TRUE(a.swapDirection);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        IntrusivePtr<SceneNode> node = Read(std::string("<node>") + c.xml + "</node>");
        ASSERT_TRUE(node);
        // An ASSERT inside a check returns from that lambda alone, so the remaining cases still
        // run.
        c.check(*node);
    }
    // One log serves all the cases, so a message from any of them fails here. This is also what
    // proves that the unknown item in the keyframe case is skipped silently.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(NodeFactoryTest, AKeyframeThatDoesNotBeginWithItsTimeIsLoggedAndSkipped)
{
    // The time must be the first item, so the 5 further on does not rescue the key. The whole key
    // is dropped, but the node's next item is still read. The second argument is the file name
    // that the message shows.
    IntrusivePtr<SceneNode> node =
        Read("<node><keyframe><position><x>1</x></position><time>5</time></keyframe><layer>2</layer></node>",
             "bad.xml");
    EXPECT_TRUE(node->GetKeys().empty());
    EXPECT_EQ(node->GetLayer(), 2);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Error loading file \"bad.xml\" - keyframe parameters are invalid"));
}

TEST_F(NodeFactoryTest, ReadNodeElementReadsIntoTheNodeGiven)
{
    IntrusivePtr<SceneNode> given = MakeNode(1, 2, 3);
    IntrusivePtr<SceneNode> node = factory.ReadNodeElement(Parse("<node><layer>5</layer></node>"), given, "icons");
    EXPECT_EQ(node.Get(), given.Get());
    EXPECT_EQ(given->GetLayer(), 5);
    EXPECT_EQ(given->GetPosition().x, 1.0f);
}

TEST_F(NodeFactoryTest, CreateNodeStartsTheCopy)
{
    IntrusivePtr<SceneNode> now = factory.CreateNode(Fixture("timed.xml"));
    ASSERT_TRUE(now);
    // The file holds relative times, 500 for the lifetime and 100 for the key. Starting the copy
    // adds the current time, or the start time given: 7000 + 500 = 7500.
    EXPECT_EQ(now->GetTimeout(), now->Now() + 500);
    EXPECT_EQ(now->GetKeys()[0]->GetTime(), now->Now() + 100);

    IntrusivePtr<SceneNode> later = factory.CreateNode(Fixture("timed.xml"), 7000);
    EXPECT_EQ(later->GetTimeout(), 7500);
    // The template keeps its relative times.
    EXPECT_EQ(factory.LoadTemplate(Fixture("timed.xml"))->GetTimeout(), 500);
    EXPECT_EQ(factory.LoadTemplate(Fixture("timed.xml"))->GetKeys()[0]->GetTime(), 100);

    IntrusivePtr<SceneNode> emitter = factory.CreateNode(Fixture("emitter.xml"), 7000);
    ASSERT_TRUE(emitter && emitter->GetEmitter());
    // An emitter's copy keeps its lifetime relative: it stays 500 despite the start time of 7000.
    EXPECT_EQ(emitter->GetTimeout(), 500);
    // A copy carries its own emitter record.
    EXPECT_NE(emitter->GetEmitter().Get(), factory.LoadTemplate(Fixture("emitter.xml"))->GetEmitter().Get());
}

TEST_F(NodeFactoryTest, AFileIncludingItselfIsGivenUpAtTheDepthLimit)
{
    const std::string tooDeep = " - node files include each other more than 32 levels deep";
    for (const char* name : {"self.xml", "loop-a.xml"}) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_FALSE(factory.LoadTemplate(Fixture(name)));
        std::vector<std::string> messages = log.Messages();
        // There are two messages, not one per level: the limit is reported once where it is hit,
        // then the failed load once. The count is asserted because the lines below index the list.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].substr(messages[0].size() - tooDeep.size()), tooDeep);
        EXPECT_EQ(messages[1], "Failed to load node from \"" + Fixture(name) + "\"!");
    }
    // An inline node that includes it loses only that item, and the factory reads on.
    log.Clear();
    IntrusivePtr<SceneNode> node = Read("<node><layer>4</layer><node>" + Fixture("self.xml") + "</node></node>");
    EXPECT_EQ(node->GetLayer(), 4);
    EXPECT_TRUE(node->SnapshotChildren().empty());
    EXPECT_EQ(log.Messages().size(), 2u);
    // Any nesting depth counted during the failed read must have been undone by now, or this load,
    // which includes another file, would begin part of the way to the limit.
    EXPECT_TRUE(factory.CreateNode(Fixture("tree.xml")));
}

TEST_F(NodeFactoryTest, LinesRunFromPointToPoint)
{
    struct Case {
        Vector3 from, to;
        float length, angle;
    };
    // The angle is acos(-dx / length), taken from 2 pi when dy is positive. Straight right gives
    // acos(-1) = pi; (0, 10) gives 2 pi - pi / 2 = 1.5 pi. A line of no length gets 0, since there
    // is nothing to divide by. The length counts depth too: (6, -8, 2) gives sqrt(36 + 64 + 4) =
    // sqrt(104).
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 10.0f, kPi},
        {{0, 0, 0}, {0, 10, 0}, 10.0f, 1.5f * kPi},
        {{0, 0, 0}, {0, -10, 0}, 10.0f, 0.5f * kPi},
        {{2, 2, 0}, {2, 2, 0}, 0.0f, 0.0f},
        // (6, -8) / 10 points up and to the right: acos(-0.6), measured through -y.
        {{-3, 4, 1}, {3, -4, 3}, std::sqrt(104.0f), std::acos(-6.0f / std::sqrt(104.0f))},
    };
    // The width is a setting of the factory that CreateLineNode uses for the quad's height, so it
    // has to be set before the lines are made.
    factory.lineWidth = 4.0f;
    for (const Case& c : cases) {
        IntrusivePtr<SceneNode> line = factory.CreateLineNode(c.from, c.to, 0xFF00FF00);
        EXPECT_FLOAT_EQ(line->GetQuad().width, c.length);
        EXPECT_EQ(line->GetQuad().height, 4.0f);
        EXPECT_EQ(line->GetQuad().colours[3], 0xFF00FF00u);
        EXPECT_EQ(line->GetTextureKey().Get(), nullptr);
        EXPECT_FLOAT_EQ(line->GetPosition().x, (c.from.x + c.to.x) / 2);
        EXPECT_FLOAT_EQ(line->GetPosition().z, (c.from.z + c.to.z) / 2);
        EXPECT_NEAR(line->GetRotation(), c.angle, 1e-5f);
    }
}

TEST_F(NodeFactoryTest, PolylinesHaveASegmentPerPairAndJointsAtTheirEnds)
{
    const std::vector<Vector2> three = {{0, 0}, {10, 0}, {10, 10}};
    // No points, or one point left open, give no segments. Closing a single point joins it to
    // itself, which is the one segment of zero length and zero angle checked below.
    EXPECT_EQ(factory.CreatePolylineNode({}, 0xFFFFFFFF, true)->SnapshotChildren().size(), 0u);
    EXPECT_EQ(factory.CreatePolylineNode({{5, 5}}, 0xFFFFFFFF, false)->SnapshotChildren().size(), 0u);

    factory.joints = false;
    IntrusivePtr<SceneNode> single = factory.CreatePolylineNode({{5, 5}}, 0xFFFFFFFF, true);
    std::vector<IntrusivePtr<SceneNode>> lines = ChildrenOf(*single);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetQuad().width, 0.0f);
    EXPECT_EQ(lines[0]->GetRotation(), 0.0f);
    // Closing adds the segment from the last point to the first: three points give 3 segments,
    // against 2 when open.
    EXPECT_EQ(factory.CreatePolylineNode(three, 0xFFFFFFFF, true)->SnapshotChildren().size(), 3u);

    factory.joints = true;
    factory.lineWidth = 2.0f;
    std::vector<IntrusivePtr<SceneNode>> open = ChildrenOf(*factory.CreatePolylineNode(three, 0xFF0000FF, false));
    ASSERT_EQ(open.size(), 4u);
    std::vector<IntrusivePtr<SceneNode>> squares;
    // Joints are told from segments by ignoreScaleX. The copy keeps the order of ChildrenOf, so
    // the joint at (10, 0) comes before the one at (10, 10).
    std::copy_if(open.begin(), open.end(), std::back_inserter(squares),
                 [](const IntrusivePtr<SceneNode>& n) { return n->GetQuad().ignoreScaleX; });
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0]->GetPosition().x, 10.0f); // no joint at the first point
    EXPECT_EQ(squares[0]->GetPosition().y, 0.0f);
    EXPECT_EQ(squares[1]->GetPosition().y, 10.0f);
    EXPECT_EQ(squares[0]->GetQuad().width, 10.0f);
    EXPECT_TRUE(squares[0]->GetQuad().ignoreScaleY);
    EXPECT_EQ(squares[0]->GetQuad().colours[0], 0xFF0000FFu);

    std::vector<IntrusivePtr<SceneNode>> closed = ChildrenOf(*factory.CreatePolylineNode(three, 0xFF0000FF, true));
    // Three segments, each with a joint at its end; the closing segment ends on the first point,
    // which is why that point now has one.
    EXPECT_EQ(closed.size(), 6u);
    EXPECT_TRUE(closed[0]->GetQuad().ignoreScaleX); // the joint at the first point
    EXPECT_EQ(closed[0]->GetPosition().x, 0.0f);
}

TEST_F(NodeFactoryTest, RectanglesAreTheSameFromEitherCorner)
{
    // The edges of an outline as (centre x, centre y, length, angle).
    auto edges = [](const IntrusivePtr<SceneNode>& outline) {
        std::vector<std::tuple<float, float, float, float>> result;
        for (const IntrusivePtr<SceneNode>& edge : ChildrenOf(*outline)) {
            // Drawing an edge the other way turns it by pi. The remainder by pi removes that, so
            // both directions compare equal.
            result.emplace_back(edge->GetPosition().x, edge->GetPosition().y, edge->GetQuad().width,
                                std::fmod(edge->GetRotation(), kPi));
        }
        std::sort(result.begin(), result.end());
        return result;
    };
    auto forward = edges(factory.CreateRectangleNode(Vector2(0, 0), Vector2(10, 20), 0xFFFFFFFF));
    ASSERT_EQ(forward.size(), 4u);
    EXPECT_EQ(forward, edges(factory.CreateRectangleNode(Vector2(10, 20), Vector2(0, 0), 0xFFFFFFFF)));
    EXPECT_EQ(forward, edges(factory.CreateRectangleNode(Vector2(10, 0), Vector2(0, 20), 0xFFFFFFFF)));
    // The left edge sorts first because its x of 0 is the smallest; its centre lies at y = 20 / 2
    // = 10 and its length is the full height of 20.
    EXPECT_EQ(std::get<0>(forward[0]), 0.0f); // the left edge
    EXPECT_EQ(std::get<1>(forward[0]), 10.0f);
    EXPECT_EQ(std::get<2>(forward[0]), 20.0f);

    // The two other corners stand at the middle depth.
    IntrusivePtr<SceneNode> deep = factory.CreateRectangleNode(Vector3(0, 0, 2), Vector3(4, 4, 6), 0xFFFFFFFF);
    std::vector<float> depths;
    for (const IntrusivePtr<SceneNode>& edge : ChildrenOf(*deep)) {
        depths.push_back(edge->GetPosition().z);
    }
    std::sort(depths.begin(), depths.end());
    // The given corners lie at depths 2 and 6, the other two at 4. Each edge's centre takes the
    // mean of its ends: (2 + 4) / 2 = 3 twice and (4 + 6) / 2 = 5 twice.
    EXPECT_EQ(depths, std::vector<float>({3.0f, 3.0f, 5.0f, 5.0f}));
}

TEST_F(NodeFactoryTest, ADirectlyMadeFactoryIsTheInstanceWhileItLives)
{
    // Code that reaches the factory through Instance gets this very object, and with it the same
    // templates, lineWidth and joints.
    EXPECT_EQ(NodeFactory::Instance(), &factory);
}
