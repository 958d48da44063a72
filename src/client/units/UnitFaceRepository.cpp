/*
 * Fills a map of face elements from XML on demand and answers queries from it, so a lookup may
 * read the disk. The queries go through LoadIfEmpty(), which calls Load() with the current folder
 * while the map is empty, and Load() passes parsed elements to Store(), which refuses id 0. The
 * picture repository is replaced together with the map in SetFolder(), while the layer order is
 * read once at construction. BuildHairView() takes pictures and layer order from the singleton to
 * compose a preview node.
 */
#include "client/units/UnitFaceRepository.h"

#include <list>

#include "client/items/NameTables.h"
#include "core/Log.h"
#include "core/util/file/Directory.h"
#include "core/util/xml/XMLLoader.h"
#include "scene/NodeFactory.h"
#include "client/units/UnitFaceManager.h"

namespace {

// The standing frame of direction 7 without a weapon.
const int32_t kPreviewFrame = 34;

} // namespace

UnitFaceRepository::UnitFaceRepository()
    : m_folder(FaceElementFolder), m_packedNodes(new PackedNodeRepository("")),
      m_layerOrder(MultiLayerAnimation::LoadLayerOrder(UnitLayerOrderFile))
{
}

void UnitFaceRepository::SetFolder(const std::string& folder)
{
    // Nothing is read here; the emptied map makes the next lookup load from the new folder. A
    // reference taken from GetPackedNodes() before this call does not follow to the new
    // repository, so fetch it again.
    m_folder = folder;
    m_elements.clear();
    m_packedNodes = new PackedNodeRepository("");
}

void UnitFaceRepository::Load(const std::string& folder)
{
    // The argument is not stored in m_folder, so a later reload by LoadIfEmpty() uses the
    // configured folder, not this one.
    m_elements.clear();
    std::list<std::string> paths;
    ListFiles(folder, ".xml", paths, true);
    int64_t count = 0;
    for (const std::string& path : paths) {
        IntrusivePtr<XMLElement> holder = XMLLoader(path).Execute(true, false, 0);
        if (!holder || holder->GetChildren().empty()) {
            LogLine(LogLevel::Warning) << "Empty UnitFaceElement file: " << path;
            continue;
        }
        // The check above makes front() valid. Its name decides the shape: a lone element or a
        // group of them; another name is passed over without a warning.
        const XMLElement::Child& document = holder->GetChildren().front();
        if (document.first == "unitfaceelement") {
            if (Store(new UnitFaceElement(*document.second)))
                ++count;
            else
                LogLine(LogLevel::Warning) << "UnitFaceRepository: invalid face element: " << path;
        } else if (document.first == "group") {
            for (const XMLElement::Child& child : document.second->GetChildren()) {
                if (child.first != "unitfaceelement")
                    continue;
                if (Store(new UnitFaceElement(*child.second)))
                    ++count;
                else
                    LogLine(LogLevel::Warning) << "UnitFaceRepository: invalid face element in file: " << path;
            }
        }
    }
    // The count is of successful stores, not map entries: three valid elements, two of them
    // sharing an id, log 3 and leave 2 in the map.
    LogLine(LogLevel::Hint) << "UnitFaceRepository: element loaded: " << count;
}

bool UnitFaceRepository::Store(const IntrusivePtr<UnitFaceElement>& element)
{
    if (element->GetId() == 0)
        return false;
    m_elements[element->GetId()] = element;
    return true;
}

void UnitFaceRepository::Preload()
{
    LoadIfEmpty();
}

void UnitFaceRepository::LoadIfEmpty()
{
    if (m_elements.empty())
        Load(m_folder);
}

IntrusivePtr<UnitFaceElement> UnitFaceRepository::Find(int32_t id)
{
    LoadIfEmpty();
    auto found = m_elements.find(id);
    return found == m_elements.end() ? nullptr : found->second;
}

IntrusivePtr<UnitFaceElement> UnitFaceRepository::FindByGroupColor(int32_t group, int32_t color)
{
    LoadIfEmpty();
    for (const auto& entry : m_elements) {
        const UnitFaceElement& element = *entry.second;
        if ((group == 0 || element.GetGroup() == group) && (color == 0 || element.GetColor() == color))
            return entry.second;
    }
    return nullptr;
}

std::vector<int32_t> UnitFaceRepository::GetElements(int32_t category, int32_t forGender, bool permanent)
{
    LoadIfEmpty();
    std::vector<int32_t> ids;
    for (const auto& entry : m_elements) {
        const UnitFaceElement& element = *entry.second;
        // An element for gender 0 fits either gender, but asking with forGender 0 returns just
        // those. The lifetime test is compared with permanent, so one flag selects lifetime 0 or
        // the timed rest.
        if (element.GetCategory() == category &&
            (element.GetForGender() == 0 || element.GetForGender() == forGender) &&
            (element.GetLifetime() == 0) == permanent)
            ids.push_back(entry.first);
    }
    return ids;
}

void UnitFaceRepository::CollectColors(int32_t id, std::set<int32_t>& colors)
{
    IntrusivePtr<UnitFaceElement> found = Find(id);
    // Find() has already loaded the map, so the loop below needs no load of its own.
    if (!found || found->GetGroup() == 0)
        return;
    for (const auto& entry : m_elements) {
        const UnitFaceElement& element = *entry.second;
        if (element.GetCategory() == found->GetCategory() && element.GetForGender() == found->GetForGender() &&
            element.GetGroup() == found->GetGroup())
            colors.insert(element.GetColor());
    }
}

IntrusivePtr<SceneNode> BuildHairView(const UnitFaceElement& element)
{
    UnitFaceRepository& repository = *UnitFaceRepository::Instance();
    std::vector<IntrusivePtr<PackedNodeSet>> layers(FigurePartCount);
    for (const UnitFaceElement::Part& part : element.GetParts()) {
        // The part type is the layer index, so it must stay below FigurePartCount. Types without a
        // picture keep a null layer, and a later part of the same type replaces an earlier one.
        if (!part.visual.empty())
            layers[size_t(part.type)] = repository.GetPackedNodes().GetSet(part.visual, 0);
    }
    MultiLayerAnimation animation(std::move(layers), &repository.GetLayerOrder(), UnitFaceManager::kFigureDepthStep);
    IntrusivePtr<SceneNode> view = new SceneNode();
    IntrusivePtr<SceneNode> frame = animation.CreateFrameNode(kPreviewFrame);
    frame->SetVivid(true);
    frame->SetPositionXYZ(0.0f, -13.0f, -0.1f);
    view->AddChild(frame);
    if (element.GetCategory() != 0) {
        // An element for both genders is shown on the male dummy.
        const bool male = element.GetForGender() == 0 || element.GetForGender() == 1;
        IntrusivePtr<SceneNode> dummy =
            NodeFactory::Instance()->CreateNode(male ? "/object/dummy/male-forhair.xml" : "/object/dummy/female-forhair.xml");
        if (dummy)
            view->AddChild(dummy);
    }
    return view;
}
