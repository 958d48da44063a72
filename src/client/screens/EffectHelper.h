#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "scene/SceneNode.h"
#include "sound/PlayList.h"

class SoundRepository;

// Effects that several screens share: a hint bubble pointing at a spot, a
// copy of a picture that rises, grows and fades out, and the background
// music with its cross-fade.
//
// Instance gives the program's helper on the sound repository's playlists
// and the Core's system timer; a helper made directly (tests) is the
// instance while it lives.
class EffectHelper : public DirectSingleton<EffectHelper> {
public:
    // Where the bubble sits relative to the point it refers to.
    enum Side : int32_t { kAbove = 0, kBelow = 1, kRight = 2, kLeft = 3 };

    static constexpr float kBubbleGap = 37.0f;
    static constexpr float kPointerHalfWidth = 12.0f;
    static constexpr float kPointerTip = 25.0f;
    static constexpr uint32_t kBubbleColour = 0xAA000000;
    static constexpr int32_t kBubbleLayer = 20;
    static constexpr int64_t kPopInTime = 400;
    static constexpr int64_t kMoveAndFadeTime = 800;
    static constexpr float kMoveAndFadeRise = 70.0f;
    static constexpr float kMoveAndFadeScale = 3.0f;
    static constexpr uint8_t kMoveAndFadeAlpha = 0xAA;
    static constexpr int64_t kMusicFadeTime = 3000;

    EffectHelper();
    EffectHelper(SoundRepository& sounds, IntrusivePtr<Timer> clock);
    ~EffectHelper();
    EffectHelper(const EffectHelper&) = delete;
    EffectHelper& operator=(const EffectHelper&) = delete;

    // A group, not yet in the scene, whose origin is the point: the text in
    // a dark bubble on the side given and a pointer from the bubble toward
    // the point. With popIn the group grows from nothing into place.
    // The caller positions and adds it.
    IntrusivePtr<SceneNode> CreateAnimatedQuad(const std::string& text, int32_t side, bool popIn);
    // Adds a copy of the node to the scene that rises, grows and fades out
    // over 800 ms, then goes. Nothing for a null node.
    void PlayMoveAndFade(const IntrusivePtr<SceneNode>& node);
    // Cross-fades from the music that plays to the playlist of the file over
    // 3000 ms (the first music starts at once). False when the playlist
    // cannot be loaded or already plays.
    bool SwitchMusic(const std::string& file);

    // The playlist that plays now; null before the first switch.
    IntrusivePtr<PlayList> GetMusic() const { return m_music; }

private:
    SoundRepository& m_sounds;
    IntrusivePtr<Timer> m_clock;
    IntrusivePtr<PlayList> m_music;
};
