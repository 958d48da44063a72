#pragma once

#include <string>
#include <vector>

#include "gui/ComponentFixture.h"
#include "gui/ListDefaults.h"
#include "gui/ListWidget.h"
#include "gui/TextList.h"

// The pointer shapes the components asked for, in order.
inline std::vector<int32_t>& PointerCursors()
{
    static std::vector<int32_t> cursors;
    return cursors;
}

inline void RecordPointerCursor(int32_t kind)
{
    PointerCursors().push_back(kind);
}

// What the handlers of a kind of list saw: the event and the index.
template <class List>
std::vector<std::pair<int32_t, int32_t>>& ListEvents()
{
    static std::vector<std::pair<int32_t, int32_t>> events;
    return events;
}

template <class List, int32_t Event>
void RecordListEvent(IntrusivePtr<List>, int32_t index)
{
    ListEvents<List>().push_back({Event, index});
}

// A shown screen with the fixture font and a node factory of the test's
// own (the scroll bar's pictures come from data/object); the pointer hook
// records the shapes asked for.
class ListTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        PointerCursors().clear();
        ListEvents<ListWidget>().clear();
        ListEvents<TextList>().clear();
        SetPointerCursor = &RecordPointerCursor;
    }
    void TearDown() override
    {
        SetPointerCursor = nullptr;
        ComponentTest::TearDown();
    }

    // An entry whose picture is a small square.
    IntrusivePtr<ListItemData> Item(int32_t number)
    {
        return new ListItemData(MakeQuadNode(10.0f, 10.0f, 0xFF0000FF), "item " + std::to_string(number));
    }

    // A list of 50 x 40 cells at the screen's centre holding items 0 to count - 1.
    IntrusivePtr<ListWidget> MakeList(int32_t count, int32_t columns = 2, int32_t rows = 3)
    {
        IntrusivePtr<ListWidget> list = new ListWidget(screen->GetRoot().Get(), columns, rows, 50.0f, 40.0f);
        list->SetPosition(0.0f, 0.0f, 1.0f);
        list->SuspendLayout();
        for (int32_t i = 0; i < count; ++i)
            list->InsertItem(i, Item(i));
        list->Refresh();
        return list;
    }

    // The hints of the cells: what each shows ("" for an empty cell).
    static std::vector<std::string> Shown(const ListWidget& list)
    {
        std::vector<std::string> hints;
        for (int32_t i = 0; i < list.GetCellCount(); ++i)
            hints.push_back(list.GetCell(i)->GetHint());
        return hints;
    }

    // The centre of a component on the screen.
    static std::pair<int32_t, int32_t> Centre(const GUIComponent& component)
    {
        const Vector3 world = component.GetWorldPosition();
        return {int32_t(world.x), int32_t(world.y)};
    }

    void Wheel(int32_t x, int32_t y, int32_t notches) { Step(x, y, false, 0, 0, 0, notches); }
    void ClickOn(const GUIComponent& component)
    {
        const auto centre = Centre(component);
        ClickAt(centre.first, centre.second);
    }
};
