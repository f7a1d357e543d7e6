// extensions/tests/SessionOutputs.h: what a still rendered through a scene's render session
// needs of the program in the modules' tests (the image module's application and the format
// plug-ins), and the pixels of the file it wrote.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"
#include "rendering/tests/SessionTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace extension_test {

/// What a still rendered through a scene's render session needs of the program: the image
/// module's application (scratch files in a folder of the test's own) and the format plug-ins.
class SessionOutputs {
public:
    /// The application is named `application`; the scratch and output files go to a new folder
    /// named after `folderPrefix`.
    SessionOutputs(const char* application, const char* folderPrefix)
        : fFolder(folderPrefix), fApplication(std::make_unique<TTessikApplication>(application)) {
        MakeAppContextThreadLocal();
        TString255 folder;
        folder.SetText((fFolder.Path() + "/").c_str());
        fApplication->SetScratchFolder(folder);
        ScanPlugInFolder(fPlugIns, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
        SetImageFormatPlugIns(&fPlugIns);
    }
    ~SessionOutputs() {
        SetImageFormatPlugIns(nullptr);
        FreePlugInList(fPlugIns);
        fApplication.reset();
    }
    SessionOutputs(const SessionOutputs&) = delete;
    SessionOutputs& operator=(const SessionOutputs&) = delete;

    std::string File(const std::string& name) const { return fFolder.File(name.c_str()); }

    /// The pixels (0x00RRGGBB) of the image file at `path`.
    static std::vector<uint32_t> ReadBack(const std::string& path, int32_t& width, int32_t& height) {
        std::vector<uint32_t> pixels = session_test::TSessionEnvironment::ReadBack(path, width, height);
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        return pixels;
    }

private:
    TempFolder fFolder;
    THeadlessPlatform fPlatform{"/nowhere/tessera"}; // the application's system object lives on it
    std::unique_ptr<TTessikApplication> fApplication;
    TPointerList fPlugIns;
};

} // namespace extension_test
