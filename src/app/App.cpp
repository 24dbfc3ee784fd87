#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/Windowed.h"
#include "common/GameTables.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "ui/OptionsPanel.h"
#include "ui/SavedProgress.h"
#include "app/MapCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Resources.h"
#include "platform/core/StateReport.h"
#include "platform/audio/Audio.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/WindowControl.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/web/Browser.h"

namespace app {

namespace {

constexpr int64_t kHeadlessDefaultFrames = 600;

// Fixed frame time: the same seed and input give the same run on every machine.
void RunHeadless(engine::Engine& engine, const CommandLine& options) {
    int64_t frames = options.frames.value_or(kHeadlessDefaultFrames);
    for (int64_t i = 0; i < frames && !engine.quitRequested(); ++i) engine.Step(kFixedFrameSeconds);
}

// Scripted input and recording work the same with and without a window.
bool SetUpInput(engine::Engine& engine, const CommandLine& options) {
    auto& input = engine.GetSystem<engine::VirtualInput>();
    if (!options.inputFile.empty()) {
        engine::InputScript script = engine::InputScript::Load(options.inputFile);
        if (!script.ok()) {
            for (const std::string& e : script.errors()) std::fprintf(stderr, "castlerun: --input: %s\n", e.c_str());
            return false;
        }
        input.PlayScript(script);
    }
    if (!options.recordFile.empty() && !input.StartRecording(options.recordFile)) {
        std::fprintf(stderr, "castlerun: --record: cannot write %s\n", options.recordFile.c_str());
        return false;
    }
    return true;
}

// A headless run draws only the frame it is asked to save. With --fps it shows the frame time
// measured: the mean step of the frames run (`stepSeconds`) plus drawing this frame.
bool SaveHeadlessScreenshot(engine::Engine& engine, const std::string& path, bool showFps, double stepSeconds) {
    engine::Display display(engine::DisplayOptions{
        .headless = true, .width = engine::Screen::width(), .height = engine::Screen::height(), .showFps = showFps});
    if (!display.ok()) {
        engine::Log::Error("--screenshot: no offscreen renderer: " + display.error());
        return false;
    }
    engine::Renderer renderer(display);
    if (showFps) renderer.Render(engine.scene());  // the first draw loads and uploads every picture
    auto drawStarted = std::chrono::steady_clock::now();
    renderer.Render(engine.scene());
    double drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStarted).count();
    display.SetShownFrameSeconds(static_cast<float>(stepSeconds + drawSeconds));
    bool saved = display.SaveScreenshot(path);
    display.Present();
    return saved;
}

// A short word to the player: the page shows it over the game, a terminal gets it as a log line.
void ShowNotice(const std::string& text) {
    engine::Log::Warning(text);
    engine::browser::ShowNotice(text);
}

// The back gesture stays in the game unless the home screen has nothing to close.
bool BackStaysInGame(engine::Engine& engine) {
    if (engine.scene().name() != "Home") return true;
    for (const engine::UIButton* button : engine.GetSystem<engine::EventSystem>().PressableButtons())
        if (button->cancel) return true;
    return false;
}

}  // namespace

int Run(int argc, const char* const* argv, std::FILE* out) {
    game::InstallGameTables();
    ParseResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "castlerun: %s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(HelpText().c_str(), out);
        return 0;
    }
    if (options.version) {
        std::fprintf(out, "castlerun %s\n", CASTLE_VERSION);
        return 0;
    }
    if (!options.checkMap.empty()) {
        std::ostringstream json, problems;
        int level = options.level ? static_cast<int>(*options.level) : -1;
        int code = game::RunMapCheck(options.checkMap, level, json, problems);
        std::fputs(json.str().c_str(), out);
        std::fputs(problems.str().c_str(), stderr);
        return code;
    }
    // Outputs are checked before anything runs: a FIFO without a reader would hold the run forever.
    for (auto [flag, path] : {std::pair{"--record", &options.recordFile}, {"--screenshot", &options.screenshotFile}}) {
        std::string why;
        if (!path->empty() && !engine::Resources::IsWritableFile(*path, &why)) {
            std::fprintf(stderr, "castlerun: %s: %s %s\n", flag, engine::Printable(*path).c_str(), why.c_str());
            return 2;
        }
    }
    // A map file is played only when the checker accepts it, with the checker's message otherwise;
    // it is read once, so that a pipe plays what the checker saw.
    std::optional<game::content::PlayedMap> played;
    if (!options.mapFile.empty()) {
        std::ostringstream json, problems;
        int level = options.level ? static_cast<int>(*options.level) : 1;
        std::string text;
        if (game::RunMapCheck(options.mapFile, level, json, problems, &text) != 0) {
            std::fputs(problems.str().c_str(), stderr);
            return 1;
        }
        size_t slash = options.mapFile.find_last_of('/');
        std::string folder = slash == std::string::npos ? "." : options.mapFile.substr(0, slash == 0 ? 1 : slash);
        played = game::content::PlayedMap{std::move(text), options.mapFile, folder};
    }
    game::content::PlayMap(played);

    // The store outlives the engine: components may save while their scene is torn down.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::Open(options.dataDir);
    std::string dataDir = options.dataDir;
    if (dataDir.empty() && store->persistent()) dataDir = engine::SettingsStore::UserDataDir();
    // A map file being tried out plays on a copy of the saved progress, thrown away at the end:
    // its coins, stars, unlocked level and current level never reach the player's own.
    if (played && !options.realSave) {
        std::unique_ptr<engine::SettingsStore> copy = engine::SettingsStore::OpenInMemory();
        for (const auto& [key, value] : store->Entries()) copy->SetInt(key, value);
        store = std::move(copy);
    }
    engine::SettingsStore::SetInstance(store.get());
    engine::browser::ShareSavedProgress();  // a browser's other tabs of the game write the same file
    engine::StateReport::Add("settings", [](engine::JsonWriter& w) {
        w.BeginObject();
        if (engine::SettingsStore::HasInstance())
            for (const auto& [key, value] : engine::SettingsStore::Instance().Entries()) w.Field(key, value);
        w.EndObject();
    });
    engine::Config config = engine::Config::LoadForGame(CASTLE_ASSETS_DIR, dataDir);
    engine::Config::SetInstance(&config);

    int code = 0;
    {
        engine::EngineOptions engineOptions;
        engineOptions.seed = options.seed;
        engineOptions.headless = options.headless;
        engine::Engine engine(engineOptions);
        // A headless run is as big as it is told (a phone upright or sideways); a window starts so.
        // After the engine, which starts the screen at its default size.
        engine::Screen::SetSize(options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720);
        game::RegisterGameScenes(engine);
        engine.GetSystem<engine::Audio>().UseDefaultBackend(options.headless);
        // A level without a map would be stored and opened empty on every later run (a map file
        // given with --map brings its own).
        if (options.level && !played && !engine.resources().HasText("Level" + std::to_string(*options.level))) {
            std::fprintf(stderr, "castlerun: --level: no map for level %lld\n", static_cast<long long>(*options.level));
            return 1;
        }
        // A level asked for by a player (the page's ?level=) opens only as the level pages would
        // open it; anything else opens at home and says why in a line.
        std::optional<int64_t> level = options.level;
        if (options.openLevel && !level && !played) {
            int64_t n = *options.openLevel;
            std::string number = std::to_string(n);
            if (!engine.resources().HasText("Level" + number)) {
                ShowNotice("There is no level " + number + ": choose one on the level pages.");
            } else if (n > game::SavedProgress::UnlockedLevel(*store)) {
                ShowNotice("Level " + number + " is still locked: clear the levels before it first.");
            } else {
                level = n;
            }
        }
        if (!SetUpInput(engine, options)) return 2;
        engine::browser::SetBackHandler([&engine] { return BackStaysInGame(engine); });
        struct ForgetBack {
            ~ForgetBack() { engine::browser::SetBackHandler(nullptr); }
        } forgetBack;
        if (options.touch) engine.GetSystem<engine::VirtualInput>().touch().Show();
        // The player's options from the config file: his keys, and the window as he left it.
        game::OptionsPanel::ApplyKeySettings(engine.GetSystem<engine::VirtualInput>(), config);
        engine.GetSystem<engine::WindowControl>().Report(config.GetBool("display", "fullscreen"));

        // The game opens at home; a level given on the command line (or a build without a
        // home scene yet) goes straight to play.
        std::string first = engine.HasScene("Home") ? "Home" : "Game";
        if (level || played) {
            store->SetInt("CurrentLevel", static_cast<int32_t>(level.value_or(1)));
            if (engine.HasScene("Game")) first = "Game";
            else engine::Log::Warning("--level: there is no \"Game\" scene yet; starting at \"Home\"");
        } else if (first == "Game" && store->GetInt("CurrentLevel") < 1) {
            store->SetInt("CurrentLevel", 1);
        }
        if (!engine.LoadSceneNow(first)) {
            std::fprintf(stderr, "castlerun: cannot open the scene \"%s\"\n", first.c_str());
            code = 1;
        } else {
            auto started = std::chrono::steady_clock::now();
            bool headless = options.headless;
            if (!headless) {
                std::string why;
                bool screenshotFailed = false;
                if (RunWindowed(engine, options, why, screenshotFailed)) {
                    if (screenshotFailed) code = 1;
                } else {
                    engine::Log::Warning("no window (" + why + "): running headless instead");
                    headless = true;
                }
            }
            if (headless) {
                auto stepsStarted = std::chrono::steady_clock::now();
                unsigned long long framesBefore = engine.time().frameCount();
                RunHeadless(engine, options);
                double stepSecs = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepsStarted).count();
                unsigned long long framesRun = engine.time().frameCount() - framesBefore;
                double stepSeconds = framesRun > 0 ? stepSecs / static_cast<double>(framesRun) : 0;
                if (!options.screenshotFile.empty() &&
                    !SaveHeadlessScreenshot(engine, options.screenshotFile, options.fps, stepSeconds))
                    code = 1;
                if (options.fps) {
                    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    double fps = secs > 0 ? static_cast<double>(engine.time().frameCount()) / secs : 0;
                    engine::StateReport::Add("fps", [fps](engine::JsonWriter& w) { w.Double(fps); });
                }
                // The last line on stdout, for scripts and tests.
                std::fprintf(out, "%s\n", engine::StateReport::Build(engine).c_str());
                std::fflush(out);
            }
        }
        // A recording that did not reach the disk is a failed run.
        if (!engine.GetSystem<engine::VirtualInput>().StopRecording()) {
            std::fprintf(stderr, "castlerun: --record: writing %s failed\n", options.recordFile.c_str());
            code = 1;
        }
    }
    return code;
}

}  // namespace app
