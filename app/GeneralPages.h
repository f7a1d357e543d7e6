// app/GeneralPages.h - the general pages of the properties palette: a node's name and flags
// (`TGeneralPage`), the same with the master's name and shadow casting for an object
// (`TPrimitiveGeneralPage`), a master's name (`TMasterGeneralPage`) and the working box's grid and
// colours (`TWorkingBoxGeneralPage`). Each page finds its controls by id when it is made (-5 when
// one is missing), fills them when the palette loads it and writes them back when it applies it.
// Main thread only.
#pragma once

#include "app/TPropPalPage.h"

#include <cstdint>

class KCheckBox;
class KEditNumber;
class KEditText;
class KStaticText;
class TColorButton;
class TFixedNumberText;

/// The alert that confirms switching a node's animation off, with its skip box.
constexpr int16_t kAnimationOffAlert = 8553;
/// The application colour settings (kinds of `GetApplicationColorSetting`) that hold the working
/// box's three colours, in the order of the page's 'COLI', 'COLA' and 'COLB'.
constexpr int32_t kWorkingBoxColorKinds[3] = {13, 14, 15};

/// Any node: 'NAME' (text field), 'CLOK' (hidden), 'ANIM' (transform animated) and 'MOPA'
/// (motion path shown). Registered as "TGeneralPage".
class TGeneralPage : public TPropPalPage {
public:
    /// The page's step, then finds its four controls (-5 when one is missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Unchecking 'ANIM' asks alert 8553 (skip flag of the running program): a refusal checks it
    /// again and stops the event, so the page is not marked changed. Other events: the page's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    void LoadFromObject(TSceneNode* node) override;
    /// Name (always set), visibility, the subtree invalidated, animated transform, motion path;
    /// then event 8500 to itself, so that the palette rebuilds its title.
    void ApplyToObject(TSceneNode* node) override;

protected:
    KEditText* fName = nullptr;
    KCheckBox* fHidden = nullptr;
    KCheckBox* fAnimated = nullptr;
    KCheckBox* fMotionPath = nullptr;
};

/// An object node: the general page plus 'MAST' (its master's name, shown only; empty without
/// one) and 'SHDW' (casts shadows). Registered as "TPrimitiveGeneralPage".
class TPrimitiveGeneralPage : public TGeneralPage {
public:
    void DoPostCreate(KContentHandler* document) override;
    void LoadFromObject(TSceneNode* node) override;
    /// The general apply, then the casts-shadows flag; the master's name is not written.
    void ApplyToObject(TSceneNode* node) override;

private:
    KStaticText* fMasterName = nullptr;
    KCheckBox* fCastsShadows = nullptr;
};

/// A master: 'NAME'. Registered as "TMasterGeneralPage".
class TMasterGeneralPage : public TPropPalPage {
public:
    void DoPostCreate(KContentHandler* document) override;
    void LoadFromMaster(TMaster* master) override;
    /// The name, then event 8500 to itself (the palette's title).
    void ApplyToMaster(TMaster* master) override;

private:
    KEditText* fName = nullptr;
};

/// The working box: the 3D windows' grid ('SPAC' spacing in internal units, 'LINE' lines per
/// step) kept in the perspective module's preference record, and the three working-box colours
/// ('COLI', 'COLA', 'COLB'). The node itself is neither read nor written; 'SNAP' is found only.
/// Registered as "TWorkingBoxGeneralPage".
class TWorkingBoxGeneralPage : public TPropPalPage {
public:
    void DoPostCreate(KContentHandler* document) override;
    /// The grid from the preference record when it exists, then the three colours.
    void LoadFromObject(TSceneNode* node) override;
    /// The grid into the preference record when it exists, the three colours, then 'PrCh' to
    /// every open module of the document manager (`kPreferencesChangedMessage`).
    void ApplyToObject(TSceneNode* node) override;

private:
    TColorButton* fColors[3] = {};
    TFixedNumberText* fSpacing = nullptr;
    KEditNumber* fLines = nullptr;
    KCheckBox* fSnap = nullptr;
};

/// Registers the four general page classes.
void RegisterGeneralPages();
