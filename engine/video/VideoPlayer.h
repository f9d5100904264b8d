#pragma once
// Full-screen video playback over everything else (the splash). Play opens
// assets/video/<name>, puts a black full-screen canvas on top of every other UI and shows the
// pictures on it by their presentation time, decoding on the main thread as the clock
// reaches each one. The clock is real time (the game's frames keep running underneath, the UI
// is only covered). It ends when the decoder's stream ends and the last picture has had its
// time, whatever length the file's header claims.
// A tap on the cover (with cancelOnTap) or Cancel() ends it early. The sound track, when the
// file has one, is decoded up front and played through an SoundPlayer on the same object.
// A missing or undecodable file logs one line and ends at once, so whatever waits for the
// video goes on.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class Sprite;
class TextureImage;
class SoundPlayer;

class VideoPlayer : public Behaviour {
public:
    std::string url;          // file under assets/video, e.g. "KOASPLASH.mp4"
    bool playOnCreate = false;
    bool cancelOnTap = true;  // a touch anywhere on the screen ends the video
    bool playSound = true;
    int sortingOrder = 30000;  // above every canvas of the game
    EventList onFinished;      // ended, cancelled or failed

    void Play();
    void Play(const std::string& name);
    void Cancel();
    bool isPlaying() const { return playing_; }
    // True once a playback has ended, been cancelled or failed to start.
    bool finished() const { return finished_; }
    bool cancelled() const { return cancelled_; }

    // The picture on screen now (empty before the first one). For the renderer and tests.
    const VideoFrame& CurrentFrame() const { return shown_; }
    int FramesShown() const { return framesShown_; }
    double Duration() const { return duration_; }
    double Clock() const { return clock_; }
    // The cover canvas while playing, or null.
    SceneObject* Cover() const { return cover_.Get(); }

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnRemove() override;
    static void Reflect(TypeBuilder<VideoPlayer>& t);

private:
    friend class VideoCover;
    void BuildCover();
    void ShowFrame();
    void Finish(bool cancelled);
    void FitPicture();

    std::unique_ptr<VideoDecoder> decoder_;
    VideoFrame shown_, next_;
    bool haveNext_ = false;
    bool streamEnded_ = false;  // the decoder has given its last picture
    bool playing_ = false, finished_ = false, cancelled_ = false;
    double clock_ = 0, duration_ = 0;
    int framesShown_ = 0;
    Ref<SceneObject> cover_;
    Ref<TextureImage> picture_;
    Ref<SoundPlayer> sound_;
    std::shared_ptr<Sprite> sprite_;
};

// The cover's tap catcher: a press anywhere on it cancels its player.
class VideoCover : public Component {
public:
    Ref<VideoPlayer> player;
    void OnPointerDown(PointerEvent& e) override;
};

// Registers VideoPlayer and VideoCover (idempotent).
void RegisterVideoTypes();

}  // namespace engine
