/*
 * Keeps the main toolbar as constant data and hands out a pointer to it, which the caller must not
 * free.
 */
#include "res/toolbar.h"

#include <array>

namespace {

constexpr ToolBarSlot kSeparator{};

// Images are counted over the buttons alone: Cut is slot 4 but image 3, as a separator stands
// before it.
constexpr std::array kMainSlots = {
    ToolBarSlot{ID_FILE_NEW, 0},
    ToolBarSlot{ID_FILE_OPEN, 1},
    ToolBarSlot{ID_FILE_SAVE, 2},
    kSeparator,
    ToolBarSlot{ID_EDIT_CUT, 3},
    ToolBarSlot{ID_EDIT_COPY, 4},
    ToolBarSlot{ID_EDIT_PASTE, 5},
    kSeparator,
    ToolBarSlot{ID_FILE_PRINT, 6},
    ToolBarSlot{ID_FILE_PRINT_PREVIEW, 7},
    kSeparator,
    ToolBarSlot{ID_APP_ABOUT, 8},
    ToolBarSlot{ID_CONTEXT_HELP, 9},
    ToolBarSlot{ID_INPUT_PLATE, 10},
};

constexpr ToolBarResource kMainToolBar{
    .nVersion = 1, .cxButton = 16, .cyButton = 15, .nBitmap = IDB_TOOLBAR, .nImages = 11, .slots = kMainSlots};

}  // namespace

const ToolBarResource* LoadToolBar(int nId) { return nId == IDR_MAINFRAME ? &kMainToolBar : nullptr; }
