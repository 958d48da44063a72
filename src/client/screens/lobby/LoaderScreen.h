#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "gui/GUIComponent.h"
#include "gui/Screen.h"

class GameClient;
class SoundRepository;

// The first screen: it runs the rest of start-up as a stage machine, once a
// frame. After 100 ms it preloads sounds, textures, packages and prototypes,
// a piece at a time within kPreloadBudget a frame so that its picture keeps
// moving; it then waits for a game-server address (the log-in's answer, or the
// command line's), enters the game server and, once entered and at least
// 2000 ms after it was made, starts the menu music and the intro. Any
// failure ends in a box whose closing restarts the loader program. The
// screen shows its picture and status line but takes no input.
class LoaderScreen : public Screen {
public:
    enum EStage : int32_t {
        Start = 0,
        // Preload done with an address already known.
        Preloaded = 1,
        WaitAddress = 2,
        // Entry request sent; waiting for the reply.
        Entering = 3,
        Done = 4,
        Failed = 5,
    };

    // All counted from construction, in system clock milliseconds.
    static constexpr int64_t kStartDelay = 100;
    static constexpr int64_t kAddressLimit = 40000;
    static constexpr int64_t kEntryLimit = 80000;
    static constexpr int64_t kIntroDelay = 2000;
    // Preload work a frame may take, in microseconds; a frame runs at least
    // one piece.
    static constexpr int64_t kPreloadBudget = 8000;

    // Where the preload finds textures (".png", ".dds") and resource
    // packages (".paq"); tests point them elsewhere.
    static std::string TextureFolder;
    static std::string PackageFolder;

    // On the program's game client and sounds.
    LoaderScreen();
    LoaderScreen(GameClient& client, SoundRepository& sounds);
    ~LoaderScreen() override;

    // The stage machine; it stands in for the generic screen step.
    void Update() override;
    // The loader takes no input.
    void HandleInput() override {}

    EStage GetStage() const { return m_stage; }

private:
    // The preload's pieces, in their order.
    enum class PreloadPart { Begin, Sounds, ListTextures, Textures, Packages, Maps, Stuff, Faces, End };

    void Preload();
    // Runs the current piece and moves on; false once the preload is over.
    bool PreloadPiece();
    int32_t AttachPackages();
    void SetMessage(const std::string& key);
    // Stage Failed and the box with the key's text; closing it relaunches.
    void Fail(const std::string& key);
    void StartIntro();

    uint64_t m_startTime;
    EStage m_stage = Start;
    PreloadPart m_preloadPart = PreloadPart::Begin;
    std::vector<std::string> m_textureFiles;
    size_t m_nextTexture = 0;
    int32_t m_texturesLoaded = 0;
    IntrusivePtr<GUIComponent> m_messageLabel;
    GameClient& m_client;
    SoundRepository& m_sounds;
};
