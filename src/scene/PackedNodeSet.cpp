/*
 * Reads a packed node file into numbered slots and hands out clones of them. The constructor
 * fetches the bytes and parses them from memory; Load then walks the items in file order, each
 * packednode item becoming an Entry that AddEntry turns into a node or a reused one. Since the
 * slots exist only once the count is read, and pictures need the texture object, the order of
 * items in the file decides which entries take effect.
 */
#include "scene/PackedNodeSet.h"

#include <algorithm>

#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "core/util/xml/XMLLoader.h"
#include "scene/EngineApplication.h"
#include "scene/NodeValues.h"

namespace {

// The copy of an image that could not be read has no name of its own: its
// nodes name the image instead, so that the log line of each says which,
// and so does a check of any picture drawn from them.
void NameUnreadTexture(const XMLElement& set, const std::vector<IntrusivePtr<SceneNode>>& nodes)
{
    // Runs after the entries, when the slots are filled. Empty slots are passed over, and a node
    // whose texture has a handle keeps it.
    for (const auto& item : set.GetChildren()) {
        if (item.first != "texture")
            continue;
        for (const IntrusivePtr<SceneNode>& node : nodes) {
            if (node && (!node->GetTextureKey() || node->GetTextureKey()->GetHandle() == 0))
                node->SetTextureByName(item.second->GetText());
        }
    }
}

} // namespace

// One <packednode> element.
struct PackedNodeSet::Entry {
    // The default fails the range check in AddEntry, so an entry without an index is dropped.
    int32_t index = -1;
    // An earlier slot whose picture this entry reuses.
    int32_t identityIndex = -1;
    bool flipHorizontal = false;
    // A size left at 0 makes no picture of its own; an entry that reuses an earlier slot needs
    // none.
    float width = 0.0f;
    float height = 0.0f;
    float textureX = 0.0f;
    float textureY = 0.0f;
    // Replaces the centre that QuadGeometry would choose, so an entry without anchors has its hot
    // spot at (0, 0).
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

PackedNodeSet::PackedNodeSet(const std::string& path) : m_name(path)
{
    std::vector<unsigned char> bytes;
    if (!EngineApplication::Instance()->GetGraphics().LoadResource(path, bytes)) {
        // The name is already set, and the set stays without slots or texture.
        return;
    }
    IntrusivePtr<MemoryFile> file = new MemoryFile(long(bytes.size()));
    file->Write(bytes.data(), long(bytes.size()));
    // Writing leaves the position behind the data; the loader has to start at the beginning.
    file->Seek(0, BaseFile::SeekBegin);
    Load(XMLLoader(file).Execute(true, false, 0));
}

bool PackedNodeSet::Load(const IntrusivePtr<XMLElement>& root)
{
    // The parsed root is a container: the document's own element is its first child, which is why
    // the name is checked there and the items are read from that child.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != "packednodeset") {
        LogLine(LogLevel::Warning) << "Invalid PackedNodeSet";
        return false;
    }
    static const ItemReaders<Entry> entryReaders = {
        {"index", [](const XMLElement& item, Entry& e) { e.index = ReadInteger(item); }},
        {"identityindex", [](const XMLElement& item, Entry& e) { e.identityIndex = ReadInteger(item); }},
        {"fliphorizontal", [](const XMLElement& item, Entry& e) { e.flipHorizontal = ReadInteger(item) != 0; }},
        {"width", [](const XMLElement& item, Entry& e) { e.width = ReadFloat(item); }},
        {"height", [](const XMLElement& item, Entry& e) { e.height = ReadFloat(item); }},
        {"textureoffsetx", [](const XMLElement& item, Entry& e) { e.textureX = ReadFloat(item); }},
        {"textureoffsety", [](const XMLElement& item, Entry& e) { e.textureY = ReadFloat(item); }},
        {"anchorx", [](const XMLElement& item, Entry& e) { e.anchorX = ReadFloat(item); }},
        {"anchory", [](const XMLElement& item, Entry& e) { e.anchorY = ReadFloat(item); }},
    };
    // Applied in document order: the texture and the count must precede the
    // entries that rely on them.
    static const ItemReaders<PackedNodeSet> readers = {
        {"texture",
         [](const XMLElement& item, PackedNodeSet& set) {
             set.m_texture = DynamicTexture::DynamicTextureFromFile(item.GetText());
         }},
        {"width", [](const XMLElement& item, PackedNodeSet& set) { set.m_width = ReadInteger(item); }},
        {"height", [](const XMLElement& item, PackedNodeSet& set) { set.m_height = ReadInteger(item); }},
        // A negative count gives no slots.
        {"count",
         [](const XMLElement& item, PackedNodeSet& set) { set.m_nodes.resize(size_t(std::max(0, ReadInteger(item)))); }},
        {"packednode",
         [](const XMLElement& item, PackedNodeSet& set) {
             // A new Entry for each element, so items it leaves out take the defaults and not the
             // values of the element before.
             Entry entry;
             ReadItems(item, entryReaders, entry);
             set.AddEntry(entry);
         }},
    };
    // Cleared so that entries standing before the texture item find no texture, even when an
    // earlier Load had set one.
    m_texture.Reset();
    const XMLElement& set = *root->GetChildren().front().second;
    ReadItems(set, readers, *this);
    if (m_texture && m_texture->GetHandle() == 0)
        NameUnreadTexture(set, m_nodes);
    return true;
}

void PackedNodeSet::AddEntry(const Entry& entry)
{
    // Also catches entries that come before the count, when there are no slots yet.
    if (entry.index < 0 || entry.index >= GetCount()) {
        return;
    }
    IntrusivePtr<SceneNode>& slot = m_nodes[size_t(entry.index)];
    // Only a lower slot can be reused: entry 5 may name 0 to 4. Any other identity is passed over
    // and the entry is built from its own size and offsets.
    if (entry.identityIndex >= 0 && entry.identityIndex < entry.index) {
        const IntrusivePtr<SceneNode>& base = m_nodes[size_t(entry.identityIndex)];
        if (!base) {
            return;
        }
        if (entry.flipHorizontal == base->GetQuad().flipHorizontal) {
            // Both slots now point to one node, which works because GetNode clones; a change to
            // the stored node would show in both.
            slot = base;
            return;
        }
        // Mirrored by the node's scale, never by the quad's flip.
        slot = NodeAs<SceneNode>(base->Clone(false));
        slot->SetScaleXY(-1.0f, 1.0f);
        return;
    }
    // Only a missing texture object stops the entry. One with handle 0 goes on, so its node still
    // gets its quad and can be named later.
    if (entry.width == 0.0f || entry.height == 0.0f || !m_texture) {
        return;
    }
    IntrusivePtr<SceneNode> node = new SceneNode();
    // An unread sheet's nodes are named after it once the set is read.
    if (m_texture->GetHandle() != 0)
        node->SetTextureObject(m_texture);
    // The negative bounds make the constructor use the picture's size: 64 by 32 gets bounds of 64
    // by 32. Its centred hot spot is overwritten by the anchors below.
    QuadGeometry quad(entry.width, entry.height, -1.0f, -1.0f);
    quad.textureX = entry.textureX;
    quad.textureY = entry.textureY;
    quad.hotSpotX = entry.anchorX;
    quad.hotSpotY = entry.anchorY;
    node->SetQuad(quad);
    if (entry.flipHorizontal) {
        node->SetScaleXY(-1.0f, 1.0f);
    }
    slot = node;
}

IntrusivePtr<SceneNode> PackedNodeSet::GetNode(int32_t index) const
{
    if (index < 0 || index >= GetCount()) {
        LogLine(LogLevel::Warning) << "PackedNodeSet \"" << m_name << "\": invalid node index: " << index;
        return nullptr;
    }
    const IntrusivePtr<SceneNode>& node = m_nodes[size_t(index)];
    // Callers may move or scale the clone without altering the slot.
    return node ? NodeAs<SceneNode>(node->Clone(false)) : node;
}
