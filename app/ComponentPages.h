// app/ComponentPages.h - the pages of the properties palette that choose a node's components:
// the single-component pages on `TComponentPage` (deformer, link, light, gel, camera, shadows),
// the behaviours page (a list of components) and the rendering page (reflection and refraction).
//
// A page shows the node's component in a chooser; on apply the chooser's chosen component (a
// clone the chooser hands out) is given to the node, which keeps its own copy, and the page
// releases what it was handed. The loaded component is the node's, not owned by the page. Main
// thread only.
#pragma once

#include "app/TPropPalPage.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class TBehaviorList;
class TExternalComponent;
class TMultipleComponentChooser;
class TSingleComponentChooser;

/// The interface a page's shown component answers for the 3D views: its plug-in object's
/// {5DACCFF1-7EDC-11D0-BF67-00A0C90A7C0B}.
constexpr IID IID_ShownComponentItem = {
    0x5DACCFF1, 0x7EDC, 0x11D0, {0xBF, 0x67, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};

/// The interface `IID_ShownComponentItem` of `component`'s plug-in object, not counted for the
/// caller (the component holds the object); null without component, object or interface.
IUnknown* GetShownComponentInterface(TExternalComponent* component);

/// The base of the pages that show one component of a node in the chooser 'SCCH'.
class TComponentPage : public TPropPalPage {
public:
    /// Whether the chooser offers an empty choice, and its alternate (header after title) layout.
    enum class EmptyChoice { No, Yes };
    enum class Layout { Standard, Alternate };

    TComponentPage(OSType family, EmptyChoice empty, Layout layout);

    /// The page's step, then the chooser 'SCCH' (-5 when missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Keeps the node's component and shows it in the chooser for the page's family and flags.
    void LoadFromObject(TSceneNode* node) override;
    /// The chooser's chosen component (or none) to the node, then released.
    void ApplyToObject(TSceneNode* node) override;
    /// Keeps the node's component again; the chooser is left as it is.
    void NoteAppliedObject(TSceneNode* node) override;
    /// With `loaded` the loaded component's interface, else the chooser's shown one's.
    IUnknown* GetShownInterface(bool loaded) override;
    /// The loaded component.
    TExternalComponent* GetShownComponent() override;

    /// The node's component of the page's family (not counted); null when none.
    virtual TExternalComponent* GetComponent(TSceneNode* node) = 0;
    /// Gives `component` (null: none) to the node; the caller keeps its reference.
    virtual void SetComponent(TSceneNode* node, TExternalComponent* component) = 0;

    TSingleComponentChooser* GetChooser() const { return fChooser; }
    OSType GetFamily() const { return fFamily; }

private:
    TExternalComponent* fLoaded = nullptr; ///< the node's; not owned
    TSingleComponentChooser* fChooser = nullptr;
    OSType fFamily;
    uint8_t fEmptyChoice;
    uint8_t fAlternateLayout;
};

/// 'defo', with the empty choice. Registered as "TDeformerPage".
class TDeformerPage : public TComponentPage {
public:
    TDeformerPage();
    TExternalComponent* GetComponent(TSceneNode* node) override;
    void SetComponent(TSceneNode* node, TExternalComponent* component) override;
};

/// 'link', with the empty choice. Registered as "TLinkPage".
class TLinkPage : public TComponentPage {
public:
    TLinkPage();
    TExternalComponent* GetComponent(TSceneNode* node) override;
    void SetComponent(TSceneNode* node, TExternalComponent* component) override;
};

/// 'lite' of a light node; a light always keeps one, so no empty choice. Registered as
/// "TLightPage".
class TLightPage : public TComponentPage {
public:
    TLightPage();
    TExternalComponent* GetComponent(TSceneNode* node) override;
    void SetComponent(TSceneNode* node, TExternalComponent* component) override;
};

/// 'gel ' of a light node, with the empty choice. Registered as "TGelPage".
class TGelPage : public TComponentPage {
public:
    TGelPage();
    TExternalComponent* GetComponent(TSceneNode* node) override;
    void SetComponent(TSceneNode* node, TExternalComponent* component) override;
};

/// 'came' of a camera node; setting it posts the camera-changed message. Registered as
/// "TCameraPage".
class TCameraPage : public TComponentPage {
public:
    TCameraPage();
    TExternalComponent* GetComponent(TSceneNode* node) override;
    void SetComponent(TSceneNode* node, TExternalComponent* component) override;
};

/// 'shdF', the shadow feature of a light node, in the alternate layout. Registered as
/// "TShadowsPage".
class TShadowsPage : public TComponentPage {
public:
    TShadowsPage();
    TExternalComponent* GetComponent(TSceneNode* node) override;
    void SetComponent(TSceneNode* node, TExternalComponent* component) override;
};

/// The node's behaviours ('treb') in the multiple chooser 'MCCH'. Registered as "TBehaviorsPage".
class TBehaviorsPage : public TPropPalPage {
public:
    /// The page's step, then the chooser 'MCCH' (-5 when missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Keeps the node's behaviour list and shows its behaviours.
    void LoadFromObject(TSceneNode* node) override;
    /// The chooser's behaviours, in order, become the node's (an empty chooser leaves an empty
    /// list).
    void ApplyToObject(TSceneNode* node) override;
    /// Keeps the node's behaviour list again.
    void NoteAppliedObject(TSceneNode* node) override;
    /// With exactly one chooser entry selected, the kept behaviour at its position; else none.
    TExternalComponent* GetShownComponent() override;
    /// With `loaded`, the interface of `GetShownComponent`; else none.
    IUnknown* GetShownInterface(bool loaded) override;

    TMultipleComponentChooser* GetChooser() const { return fChooser; }

private:
    TMultipleComponentChooser* fChooser = nullptr;
    TBehaviorList* fBehaviors = nullptr; ///< the node's list as last loaded or applied; not owned
};

/// An object node's reflection ('fleF') and refraction ('fraF') features, in the two choosers
/// of the list 'LIST'. Registered as "TRenderingPage".
class TRenderingPage : public TPropPalPage {
public:
    /// The page's step, then the list 'LIST' and its first two item views (-5 when missing).
    void DoPostCreate(KContentHandler* document) override;
    void LoadFromObject(TSceneNode* node) override;
    void ApplyToObject(TSceneNode* node) override;

    TSingleComponentChooser* GetReflectionChooser() const { return fReflection; }
    TSingleComponentChooser* GetRefractionChooser() const { return fRefraction; }

private:
    TSingleComponentChooser* fReflection = nullptr;
    TSingleComponentChooser* fRefraction = nullptr;
};

/// Registers the component, behaviours and rendering page classes.
void RegisterComponentPages();
