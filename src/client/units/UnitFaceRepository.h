#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/units/MultiLayerAnimation.h"
#include "client/units/UnitFaceElement.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "scene/PackedNodeRepository.h"
#include "scene/SceneNode.h"

// The catalogue of face elements, read from the face element folder the
// first time a lookup finds it empty (again on each lookup while no valid
// element was found), with the pictures of their parts and the unit layer
// order the figures stack them in.
class UnitFaceRepository : public Singleton<UnitFaceRepository> {
public:
    // Reads every ".xml" file below the folder, sub-folders included, in
    // listing order; a later element of an id replaces an earlier one.
    void Load(const std::string& folder);
    // Loads the face element folder unless elements are loaded already.
    void Preload();

    IntrusivePtr<UnitFaceElement> Find(int32_t id);
    // The first element in id order of the group and colour; 0 for either
    // matches any.
    IntrusivePtr<UnitFaceElement> FindByGroupColor(int32_t group, int32_t color);
    // The ids, ascending, of the category's elements for the gender (or
    // both genders), permanent or timed.
    std::vector<int32_t> GetElements(int32_t category, int32_t forGender, bool permanent);
    // Adds the colours of the element's colour group (same category,
    // gender and group) to colors; nothing for an element without a group.
    void CollectColors(int32_t id, std::set<int32_t>& colors);

    // Reads from another folder from now on, forgetting the elements and
    // pictures loaded (tests and tools use their own data sets).
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }
    size_t GetElementCount() const { return m_elements.size(); }

    PackedNodeRepository& GetPackedNodes() { return *m_packedNodes; }
    const LayerOrder& GetLayerOrder() const { return m_layerOrder; }

private:
    friend class Singleton<UnitFaceRepository>;
    UnitFaceRepository();
    ~UnitFaceRepository() = default;

    void LoadIfEmpty();
    // Stores the element unless its id is 0; false then.
    bool Store(const IntrusivePtr<UnitFaceElement>& element);

    std::string m_folder;
    IntrusivePtr<PackedNodeRepository> m_packedNodes;
    LayerOrder m_layerOrder;
    std::map<int32_t, IntrusivePtr<UnitFaceElement>> m_elements;
};

// The preview of one element: its parts over a head dummy (for anything but
// a body), standing, facing the viewer.
IntrusivePtr<SceneNode> BuildHairView(const UnitFaceElement& element);
