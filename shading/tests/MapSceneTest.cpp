// A scene whose image-map and movie-map files are absent: it opens, its maps are empty, and the
// scene saved again holds the same file references.
#include "shading/TImageMap.h"

#include "components/TComponentRegistry.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"
#include "scene/tests/PluginTestSupport.h"
#include "shading/TMovieMap.h"
#include "shading/tests/MapTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace MapSceneTestFile {

namespace {

using namespace map_test;
using namespace plugin_test;

/// A background holding an image map ('imbk') and a backdrop holding a movie map ('bmap'), made
/// through the registry as the scene reader makes them.
class MapSceneTest : public MapTest {
protected:
    // Supplies two 'pMAP' parameter maps in the environment, then registers one component for
    // each. Map 410 has a single 'MAPV' parameter for the image map; map 411 puts an 'mtim' value
    // before its 'MAPV', which holds the movie map.
    MapSceneTest()
        : fAnimation(AnimationEnvironment::Engine::None,
                     {{'pMAP', 410, param_test::PMapBytes({{'MAPV', 'mptr', 0}})},
                      {'pMAP', 411, param_test::PMapBytes({{'mtim', 'long', 0}, {'MAPV', 'mvtr', 0}})}}) {
        TComponentRegistry& registry = fAnimation.Registry();
        const struct {
            OSType family, id;
            int16_t map;
        } components[] = {{'back', 'imbk', 410}, {'drop', 'bmap', 411}};
        for (auto c : components) {
            // The family is registered before the component that is added to it, and the component
            // must exist before FindComponent can return it for the next step.
            registry.RegisterFamily("Effect", c.family, nullptr, nullptr, kNoComponent, nullptr);
            registry.AddBuiltInComponent(c.family, "Effect", c.id, &CreateComponent<TPluginDataComponent>, nullptr,
                                         nullptr, 0);
            // Ties the component to its parameter map: 'imbk' to 410 and 'bmap' to 411, the
            // numbers given to fAnimation above.
            registry.FindComponent(c.family, c.id)->SetResourceID(c.map);
        }
        // These makers turn stored text into objects, so they are installed before a test reads
        // its first map.
        InstallParamObjectMaker();
        RegisterMapFactories();
        RegisterTestMovies();
    }
    // The maker is installed outside the fixture, so it is taken out again to keep it from
    // reaching later tests.
    ~MapSceneTest() override { SetParamObjectMaker(nullptr); }

    /// A new component holding the map read from `block` as its 'MAPV' (the caller releases it).
    TPluginDataComponent* WithMap(OSType family, OSType id, const std::string& block) {
        auto* component = dynamic_cast<TPluginDataComponent*>(fAnimation.Registry().NewComponent(family, id));
        EXPECT_NE(nullptr, component);
        Reader in(block);
        // Feeds the block in as if the scene reader had just met the 'MAPV' key, so the map is
        // made from text and not set directly.
        component->ReadInstanceToken('MAPV', *in);
        return component;
    }

    AnimationEnvironment fAnimation;
};

template <class Map>
Map* MapOf(TPluginDataComponent* component) {
    // Starts as null, so a null component, a parameter that holds no object and an object of
    // another class all give a null result.
    TTokenObject* object = nullptr;
    if (component) component->GetTemplateParameter('MAPV', &object);
    return dynamic_cast<Map*>(object);
}

std::string WriteScene(TScene& scene) {
    return Written([&](TStream& out) { scene.WriteFile(scene.GetTreeRoot(), out, nullptr, true, "Test", 5, 0, 1.0f); });
}

void ReadScene(TScene& scene, const std::string& text) {
    // The stream is opened only for reading, which is why casting away const is acceptable; it
    // works on the text's own bytes, so the text must outlive it.
    TMemoryStream in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
    scene.ReadFromStream(in, "Test");
}

/// The lines of `text` that name files: the image reference's and the movie's path.
std::vector<std::string> FileReferences(const std::string& text) {
    // Lines are kept whole and in file order, so comparing two results also detects references
    // that were swapped or written differently.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("Apth ") != std::string::npos || line.find("Rpth ") != std::string::npos ||
            line.find("PATH ") != std::string::npos)
            lines.push_back(line);
    return lines;
}

TEST_F(MapSceneTest, ASceneWhoseMapFilesAreAbsentOpensWithEmptyMapsAndKeepsTheirReferences) {
    std::string file;
    {
        // The first scene lives only in this block; after it, nothing but the text is carried over
        // to the scene that is read.
        TScene scene;
        TPluginDataComponent* background =
            WithMap('back', 'imbk', "{ stor 1 Apth \"/absent/wood.bmp\" Rpth \"/absent/wood.bmp\" }");
        TPluginDataComponent* backdrop = WithMap('drop', 'bmap', "{ stor 0 }");
        auto* movie = new TTestMovie;
        // The path does not start with kClipFolder, so TTestMovie keeps the path but never sets a
        // format, as for a missing file.
        movie->SetPath(TString255("/absent/clip.avi"));
        MapOf<TMovieMap>(backdrop)->SetMovie(movie);
        scene.GetEffects()->SetBackground(background);
        scene.GetEffects()->SetBackdrop(backdrop);
        // Drops the reference WithMap gave the caller; the effects still need both components when
        // the scene is written below.
        background->Release();
        backdrop->Release();
        file = WriteScene(scene);
    }
    // The image was saved with an absolute path that differs from its relative one.
    const std::string saved = "Apth \"/absent/wood.bmp\"";
    const size_t at = file.find(saved);
    ASSERT_NE(std::string::npos, at) << file;
    // Only the absolute path changes. With "/moved/away/wood.bmp" beside the relative
    // "/absent/wood.bmp", a reader that dropped one path or copied it over the other would change
    // the references compared at the end.
    file.replace(at, saved.size(), "Apth \"/moved/away/wood.bmp\"");
    const std::vector<std::string> references = FileReferences(file);
    // One line each for the image's absolute path, its relative path and the movie's path.
    ASSERT_EQ(3u, references.size()) << file;

    TScene scene;
    EXPECT_NO_FAILURE(ReadScene(scene, file));
    auto* image = MapOf<TImageMap>(scene.GetEffects()->GetBackground());
    auto* movie = MapOf<TMovieMap>(scene.GetEffects()->GetBackdrop());
    ASSERT_NE(nullptr, image);
    ASSERT_NE(nullptr, movie);
    // A successful cast to TImageMap does not by itself show that the background's object is no
    // movie map, so that is checked separately.
    EXPECT_EQ(nullptr, dynamic_cast<TMovieMap*>(image));
    EXPECT_EQ(0, image->GetWidth());
    EXPECT_FALSE(image->IsReferenceLocated());
    // The movie object survives reading although its file is absent; it merely has no size, and it
    // carries the path that is written again.
    ASSERT_NE(nullptr, movie->GetMovie());
    EXPECT_EQ(0, movie->GetMovie()->GetWidth());
    TColor color;
    // Sampling at the centre of the unit square must return false for an empty map instead of
    // touching pixels that do not exist.
    EXPECT_FALSE(image->SampleTextureMap(kUnit, kUnit, {0.5f, 0.5f}, color, nullptr));
    EXPECT_FALSE(movie->SampleTextureMap(kUnit, kUnit, {0.5f, 0.5f}, color, nullptr));
    EXPECT_EQ(0, movie->GetWidth()) << "a movie without frames gives the map no pixels";

    // Compares against the edited text, so the moved absolute path has to come through reading and
    // writing unchanged.
    EXPECT_EQ(references, FileReferences(WriteScene(scene)));
}

} // namespace

}  // namespace MapSceneTestFile
