#pragma once

#include "core/IntrusivePtr.h"
#include "gui/ListWidget.h"
#include "gui/Screen.h"

// The sample test screen: a button with a hint that asks for a line in an
// input box and shows it in a notice, an edit box, a list of colour swatches
// with a scroll bar, and a quit button (Escape) that ends the program once
// the screen has closed.
class TestScreen : public Screen {
public:
    static const int32_t kSwatchCount = 10;

    TestScreen();

    const IntrusivePtr<ListWidget>& GetList() const { return m_list; }

private:
    IntrusivePtr<ListWidget> m_list;
};
