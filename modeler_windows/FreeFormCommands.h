// modeler_windows/FreeFormCommands.h - the undoable edits of the free-form modeler. Most of them
// snapshot the whole object: at construction a "before" object takes the live path (the live
// object keeps a copy) with the flags and the grid; undo and redo swap complete paths between the
// live object and the two snapshots, so that any edit, however large, comes back exactly.
//
// Commands are posted to the module's command handler and live in its undo list, which the module
// outlives. Main thread.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class FreeFormModelerModule;
class TExtrusionObject;
class TExtrusionSection;
class TPathShape;
class TShape2D;
struct TEnvelopePointRecord;

/// The free-form modeler's command numbers.
constexpr int32_t kFreeFormSectionFlagsCommand = 9526;
constexpr int32_t kFreeFormMakeManualCommand = 9527;
constexpr int32_t kFreeFormInsertSectionsCommand = 9528;
constexpr int32_t kFreeFormMakeAutomaticCommand = 9529;
constexpr int32_t kFreeFormShapeNumberCommand = 9530;
constexpr int32_t kFreeFormBoxSizeCommand = 9538;
constexpr int32_t kFreeFormHelixCommand = 9539;
constexpr int32_t kFreeFormCircleCommand = 9540;
constexpr int32_t kFreeFormStraightenCommand = 9541;
constexpr int32_t kFreeFormResetEnvelopeCommand = 9542;
constexpr int32_t kFreeFormResetCommand = 9543;
/// Message broadcast about an object whose path changed.
constexpr int32_t kFreeFormPathChangedMessage = 72;

/// A snapshot edit of the module's object. `DoIt`: the section editor lets go of its drawing,
/// `Operate` runs, then `FinishEdit`. Undoable, causes a change.
class FreeFormEditCommand : public KCommand {
public:
    /// The before snapshot takes the live object's path (the live object keeps a copy, flags and
    /// grid copied) and the module reselects its section by number. The module must have an object.
    FreeFormEditCommand(int32_t command, FreeFormModelerModule& module);
    /// Releases both snapshots.
    ~FreeFormEditCommand() override = default;
    FreeFormEditCommand(const FreeFormEditCommand&) = delete;
    FreeFormEditCommand& operator=(const FreeFormEditCommand&) = delete;

    void DoIt() override;
    /// The after snapshot takes the live state, the live object the before state; `FinishEdit`.
    void UndoIt() override;
    /// The before snapshot takes the live state, the live object the after state; `FinishEdit`.
    void RedoIt() override;

    /// The module reselects its section by number, the path projections follow the object,
    /// `UpdateAfterEdit` (command, refresh flag) runs and message 72 is broadcast about the object
    /// in its scene.
    void FinishEdit();

    TExtrusionObject* GetObject() const { return fObject; }
    /// With refresh, `UpdateAfterEdit` brings the section, the path and the planes up to date.
    void SetRefresh(bool refresh) { fRefresh = refresh; }

protected:
    /// The edit itself, on the live object.
    virtual void Operate() = 0;
    /// The section editor lets go of its drawing (the section may be replaced).
    void ReleaseSectionEditor();
    FreeFormModelerModule& GetModule() const { return fModule; }
    /// The snapshots: the state before the edit, and the edited state once undone.
    TExtrusionObject* GetBefore() const { return fBefore.get(); }
    TExtrusionObject* GetAfter() const { return fAfter.get(); }

private:
    /// A snapshot object, released (masters are counted) when the command goes.
    struct ReleaseSnapshot {
        void operator()(TExtrusionObject* object) const;
    };
    using Snapshot = std::unique_ptr<TExtrusionObject, ReleaseSnapshot>;

    FreeFormModelerModule& fModule;
    TExtrusionObject* fObject;
    Snapshot fBefore;
    Snapshot fAfter;
    bool fRefresh = false;
};

/// 9540: the path becomes a circle of `radius`.
class FreeFormCircleCommand final : public FreeFormEditCommand {
public:
    FreeFormCircleCommand(FreeFormModelerModule& module, float radius);

private:
    void Operate() override;
    float fRadius;
};

/// 9541: the path straightened through `point` (the modeling box's centre).
class FreeFormStraightenCommand final : public FreeFormEditCommand {
public:
    FreeFormStraightenCommand(FreeFormModelerModule& module, Vector3 point);

private:
    void Operate() override;
    Vector3 fPoint;
};

/// 9543: the default object.
class FreeFormResetCommand final : public FreeFormEditCommand {
public:
    explicit FreeFormResetCommand(FreeFormModelerModule& module);

private:
    void Operate() override;
};

/// 9539: a helix; scales in percent.
class FreeFormHelixCommand final : public FreeFormEditCommand {
public:
    FreeFormHelixCommand(FreeFormModelerModule& module, float turns, float length, float radius,
                         float startScale, float endScale);

private:
    void Operate() override;
    float fTurns, fLength, fRadius, fStartScale, fEndScale;
};

/// 9528: `count` sections between section `sectionNumber` (1-based vertex) and the next manual
/// one (or the last section), made manual.
class FreeFormInsertSectionsCommand final : public FreeFormEditCommand {
public:
    FreeFormInsertSectionsCommand(FreeFormModelerModule& module, int32_t sectionNumber, int32_t count,
                                  bool makeManual);

private:
    void Operate() override;
    int32_t fSectionNumber, fCount;
    bool fMakeManual;
};

/// 9526: the flags of section `sectionNumber`; skin smooth only when outline matching was allowed.
class FreeFormSectionFlagsCommand final : public FreeFormEditCommand {
public:
    FreeFormSectionFlagsCommand(FreeFormModelerModule& module, int32_t sectionNumber, bool filled,
                                bool noSkin, bool matchAllowed, bool skinSmooth);

private:
    void Operate() override;
    int32_t fSectionNumber;
    bool fFilled, fNoSkin, fMatchAllowed, fSkinSmooth;
};

/// The path import of the path planes (numbered as the menu command that started it): the path
/// built from a copy of `path`, as the path or as the envelope's profile. Refreshes.
class FreeFormImportPathCommand final : public FreeFormEditCommand {
public:
    /// `vertical`: the caller is the side plane.
    FreeFormImportPathCommand(int32_t command, FreeFormModelerModule& module, const TPathShape& path,
                              bool vertical, bool asPath);
    ~FreeFormImportPathCommand() override;

private:
    void Operate() override;
    std::unique_ptr<TShape2D> fPath;
    bool fVertical, fAsPath;
};

/// One flag of the envelope command: applied only when `apply`.
struct EnvelopeFlagChange {
    bool apply = false;
    bool value = false;
    int32_t side = 0;
};

/// 9559, 9561-9564: in order the envelope flag, all-sides, vertical and horizontal symmetry.
class FreeFormEnvelopeCommand final : public FreeFormEditCommand {
public:
    FreeFormEnvelopeCommand(int32_t command, FreeFormModelerModule& module, EnvelopeFlagChange envelope,
                            EnvelopeFlagChange symmetric, EnvelopeFlagChange vertical,
                            EnvelopeFlagChange horizontal);

private:
    void Operate() override;
    EnvelopeFlagChange fEnvelope, fSymmetric, fVertical, fHorizontal;
};

/// 9542: the envelope values reset as when the envelope is turned on (nothing when it is off).
class FreeFormResetEnvelopeCommand final : public FreeFormEditCommand {
public:
    explicit FreeFormResetEnvelopeCommand(FreeFormModelerModule& module);

private:
    void Operate() override;
};

/// 9553 (off) and 9554 (on): the sweep flag. Turning it on with the envelope on starts from the
/// default object with the envelope on.
class FreeFormSweepCommand final : public FreeFormEditCommand {
public:
    FreeFormSweepCommand(int32_t command, FreeFormModelerModule& module, bool sweep);

private:
    void Operate() override;
    bool fSweep;
};

/// 9527: section `sectionNumber` becomes manual, filled when it is the first or the last.
class FreeFormMakeManualCommand final : public FreeFormEditCommand {
public:
    FreeFormMakeManualCommand(FreeFormModelerModule& module, int32_t sectionNumber);

private:
    void Operate() override;
    int32_t fSectionNumber;
    bool fFilled;
};

/// 9538: the modeling box's size, the object scaled with it when asked. Undo and redo put the size
/// back first (without scaling), then swap the snapshots.
class FreeFormBoxSizeCommand final : public FreeFormEditCommand {
public:
    /// The old size is the module's at construction.
    FreeFormBoxSizeCommand(FreeFormModelerModule& module, float newSize, bool scale);

    void UndoIt() override;
    void RedoIt() override;

private:
    void Operate() override;
    float fOldSize, fNewSize;
    bool fScale;
};

/// 9530: a shape's number in its section's table; no snapshot.
class ShapeNumberCommand final : public KCommand {
public:
    ShapeNumberCommand(FreeFormModelerModule& module, TShape2D* shape, TExtrusionSection* section,
                       int32_t oldNumber, int32_t newNumber);

    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;

private:
    void Give(int32_t number);
    FreeFormModelerModule& fModule;
    TShape2D* fShape;
    TExtrusionSection* fSection;
    int32_t fOldNumber, fNewNumber;
};

/// 9529: a section made automatic and not filled; the envelope points stay where they were. No
/// snapshot: a copy of the section keeps what undo gives back.
class FreeFormMakeAutomaticCommand final : public KCommand {
public:
    /// Copies `section` (failure -5 when the copy cannot be made) and saves the object's envelope
    /// points. With `reselect` the first manual section is selected after the first `DoIt`.
    FreeFormMakeAutomaticCommand(FreeFormModelerModule& module, TExtrusionSection* section, bool reselect);
    /// Deletes the copy.
    ~FreeFormMakeAutomaticCommand() override;
    FreeFormMakeAutomaticCommand(const FreeFormMakeAutomaticCommand&) = delete;
    FreeFormMakeAutomaticCommand& operator=(const FreeFormMakeAutomaticCommand&) = delete;

    void DoIt() override;
    void RedoIt() override;
    /// The section manual again with the copy's filled flag, outline, shape numbers and twist.
    void UndoIt() override;

private:
    /// The path refreshed, then the saved envelope points put back.
    void RestoreEnvelopePoints();

    FreeFormModelerModule& fModule;
    TExtrusionSection* fSection;
    std::unique_ptr<TExtrusionSection> fCopy;
    TExtrusionObject* fObject;
    bool fReselect;
    std::vector<TEnvelopePointRecord> fEnvelopePoints;
};
