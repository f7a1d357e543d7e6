// image_module/TTessikWindow.cpp
#include "image_module/TTessikWindow.h"

#include "controls/TStatusView.h"
#include "controls/Toolbars.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KMenu.h"
#include "framework/KWindowPeer.h"
#include "image_module/TBatchProcessingCluster.h"
#include "image_module/TInfoText.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TPlugInsButton.h"
#include "image_module/TPrintView.h"
#include "image_module/TProgressView.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikStatusView.h"
#include "image_module/TTessikView.h"
#include "image_module/TessikToolView.h"

namespace {

// The image module's creatable view classes, kept together so that a program that calls
// `RegisterImageViewClasses` links them all.
TRegisteredClass<TTessikWindow> gTessikWindowClass("TTessikWindow");
// These are namespace-scope objects, so their constructors register the classes during static
// initialisation, with no call needed at run time.
TRegisteredClass<TTessikView> gTessikViewClass("TTessikView");
TRegisteredClass<TProgressView> gProgressViewClass("TProgressView");
TRegisteredClass<TInfoText> gInfoTextClass("TInfoText");
TRegisteredClass<TPrintView> gPrintViewClass("TPrintView");
TRegisteredClass<TessikToolView> gTessikToolViewClass("TessikToolView");
TRegisteredClass<TTessikStatusView> gTessikStatusViewClass("TTessikStatusView");
TRegisteredClass<TPlugInsButton> gPlugInsButtonClass("TPlugInsButton");
TRegisteredClass<TBatchProcessingCluster> gBatchProcessingClusterClass("TBatchProcessingCluster");

} // namespace

// The body can stay empty, but the function has to stay in the same source file as the
// registrations: a reference to it from elsewhere pulls in this object file and its static objects
// with it.
void RegisterImageViewClasses() {
    // The registrations above run when this file is linked; this call is what links it.
}

// The cast gives null both for a null document and for another kind of document, so either one
// counts as idle.
int16_t GetDocumentStatusNumber(KContentHandler* document) {
    auto* image = dynamic_cast<TPlugInImageDocument*>(document);
    return image ? image->GetActivity() : TImageDocument::kActivityIdle;
}

TTessikWindow::TTessikWindow() {
    // The limits rectangle is used as a pair of minimums: top holds the least height and left the
    // least width.
    fSizeLimits.top = 60;
    fSizeLimits.left = 80;
    fIconId = kImageWindowIcon;
}

TTessikWindow::~TTessikWindow() {
    // Done in the body because the base class's destructor has not run yet, so the view can still
    // be looked up by its id.
    StopDrawing();
}

TTessikView* TTessikWindow::GetImageView() {
    // Looked up afresh on each call and not cached. The result is null when the subview is absent
    // or is not a TTessikView, so callers test it.
    return dynamic_cast<TTessikView*>(FindSubView(kImageViewSubviewId));
}

int32_t TTessikWindow::GetDrawThread() {
    TTessikView* view = GetImageView();
    return view ? view->GetDrawThread() : 0;
}

void TTessikWindow::StopDrawing() {
    if (TTessikView* view = GetImageView()) view->StopDrawing();
}

void TTessikWindow::DoPostCreate(KContentHandler* document) {
    TCommonWindow::DoPostCreate(document);
    // Set before the layout and after the base's work; it becomes the selected tool at the next
    // activation.
    fTool = kZoomInTool;
    LayOutWindowParts(*this, kImageStatusSubviewId);
}

void TTessikWindow::ToolWindowToggled() {
    TCommonWindow::ToolWindowToggled();
    LayOutWindowParts(*this, kImageStatusSubviewId);
}

// Asking has a side effect: an accepted tool is stored at once. After a query with 9402, fTool is
// 9402 and the next DoActivate(true) selects it; a refused action leaves fTool as it was.
bool TTessikWindow::AllowsAction(intptr_t, intptr_t second) {
    switch (second) {
    case kZoomInTool:
    case kScrollTool:
    case kZoomTool:
    case kZoomOutTool:
        fTool = int32_t(second);
        return true;
    default:
        return false;
    }
}

void TTessikWindow::DoActivate(bool active) {
    // Only activation selects the tool, so a window going to the back does not disturb the
    // palettes. The narrowing is harmless because the accepted tools, 9401 to 9421, fit in 16
    // bits.
    if (active) SelectTool(int16_t(fTool), true);
    // Runs for both activation and deactivation, passing the flag on; it is skipped without an
    // application or a menu bar.
    if (TTessikApplication* application = GetTessikApplication())
        if (KMenu* menu = GetMenuBar()) application->EnableFilterCommands(*menu, active);
    TCommonWindow::DoActivate(active);
}

void TTessikWindow::GetStatusText(TString& text) {
    GetIndexedString(text, kStatusStringList, GetDocumentStatusNumber(GetDocument()));
}

bool TTessikWindow::BuildWindowMenus(KMenu* menu) {
    // False tells the caller that no menus were built; nothing is loaded in that case.
    if (!menu) return false;
    BuildMenuBar(*menu, kImageWindowMenuBar, 10000);
    return true;
}

void TTessikWindow::Draw(KPort&, const Rect32&) {}

void TTessikWindow::AdjustWindowPeer(int32_t& first, int32_t& second) {
    // The draw thread has to be gone before the peer is touched, since it may be drawing into this
    // window's view.
    StopDrawing();
    if (KWindowPeer* peer = GetWindowPeer()) peer->PeerHookC(first, second);
    // Set after the hook and outside the test, so the second value is 0 even without a peer.
    second = 0; // what the platform's peer answers
}
