// organizer/browser/BrowserPageClasses.h - the eight page classes, one per library kind, each with
// its own items, writer documents, new-item action and apply panel.
#pragma once

#include "organizer/browser/TBrowserPage.h"

/// The eight pages. FIXME(Browser 2): each page's own loading filter, items and apply panel.
class TObjectBrowserPage : public TBrowserPage {};
class TLightBrowserPage : public TBrowserPage {};
class TCameraBrowserPage : public TBrowserPage {};
class TShaderBrowserPage : public TBrowserPage {};
class TDeformerBrowserPage : public TBrowserPage {};
class TBehaviorBrowserPage : public TBrowserPage {};
class TLinkBrowserPage : public TBrowserPage {};
class TRenderFilterBrowserPage : public TBrowserPage {};
