#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "core/Config.h"
#include "core/Core.h"
#include "gui/InputManager.h"
#include "platform/NullGraphicsDevice.h"

// A game client without screens or connection on the null device, with
// engine and user settings and a chat log of its own in a scratch folder.
class BenchLobby {
public:
    BenchLobby()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("talvik-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        std::filesystem::create_directories(m_folder);
        // The engine settings are saved at exit into a folder that is gone by then.
        Config::SetStoragePath(m_folder.string() + "/");
        Core::Instance()->SetStoragePath(m_folder.string() + "/");
        GraphicsDevice::Install(std::make_unique<NullGraphicsDevice>());
        m_input = std::make_unique<InputManager>(*Core::Instance());
        m_config = std::make_unique<UserConfig>(m_folder.string() + "/");
        m_chat = std::make_unique<ChatLog>();
        m_client = std::make_unique<GameClient>(*m_input);
    }
    ~BenchLobby()
    {
        m_client.reset();
        m_chat.reset();
        m_config.reset();
        std::filesystem::remove_all(m_folder);
    }
    BenchLobby(const BenchLobby&) = delete;
    BenchLobby& operator=(const BenchLobby&) = delete;

    GameClient& Client() { return *m_client; }
    UserSettings& Settings() { return m_config->GetSettings(); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<InputManager> m_input;
    std::unique_ptr<UserConfig> m_config;
    std::unique_ptr<ChatLog> m_chat;
    std::unique_ptr<GameClient> m_client;
};
