// image_module/TTextDocument.h - a plain text file as a document: the formula views load and save
// their formulas through it.
//
// The file is the text and nothing else: reading takes every byte of the stream (no print
// settings header, no line-end conversion; a file without a final line break gives exactly its
// bytes), writing writes the text's bytes as they are, without a terminator. File type 'TEXT';
// new files get the creator 'zazo'. The open and save dialogs of the formula commands (5120 load,
// 5121 save) offer the file types of 'FTYP' 32333. Main thread only.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KFileDocument.h"

#include <cstdint>

/// The commands that load and save a formula as a text file.
constexpr int32_t kLoadFormulaCommand = 5120;
constexpr int32_t kSaveFormulaCommand = 5121;
/// The file-type list of those commands' dialogs.
constexpr int16_t kTextFileTypesId = 32333;
constexpr OSType kTextFileType = 'TEXT';
constexpr OSType kTextFileCreator = 'zazo';

/// The plain text document.
class TTextDocument : public KFileDocument {
public:
    /// The document for `file` (taken over; null: a new file spec) with file type 'TEXT'.
    explicit TTextDocument(KFileSpec* file);
    /// Frees the file-type records it read.
    ~TTextDocument() override;

    /// The application's file spec with the creator 'zazo'.
    KFileSpec* NewFileSpec(int32_t kind) override;
    /// 'FTYP' 32333 for commands 5120 and 5121 (records the document keeps: the dialogs' lists
    /// do not free them); nothing for others.
    void GetFileTypes(int32_t command, TPointerList& types) override;
    /// `GetFileTypes`, default type 'TEXT'.
    void GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) override;
    /// The whole stream, from its start to its end, becomes the text.
    void ReadPrintSettings(TStream& stream, OSType type, int32_t mode) override;
    /// The text's bytes, as they are.
    void WritePrintSettings(TStream& stream, OSType type, bool copy) override;
    /// The text's byte count.
    void EstimateFileSize(OSType type, int32_t& bytes) override;

    /// Its file handler reads the file as 'TEXT'.
    void ReadFile();
    /// Its file handler saves with command 5121 (asking for the file).
    void SaveFile();

    const THeapString& GetText() const { return fText; }
    void SetText(const TString& text) { fText = text; }

    /// The file types the dialogs of commands 5120 and 5121 offer ('FTYP' 32333), new records
    /// the caller owns.
    static void ReadTextFileTypes(TPointerList& types);

private:
    THeapString fText;
    TPointerList fFileTypes; ///< owned records, read on first use
};
