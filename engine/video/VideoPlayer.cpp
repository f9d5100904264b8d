#include "engine/video/VideoPlayer.h"

#include <algorithm>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"

namespace engine {

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
    t.Field("url", &VideoPlayer::url);
    t.Field("playOnCreate", &VideoPlayer::playOnCreate);
    t.Field("cancelOnTap", &VideoPlayer::cancelOnTap);
    t.Field("playSound", &VideoPlayer::playSound);
    t.Field("sortingOrder", &VideoPlayer::sortingOrder);
    t.Field("onFinished", &VideoPlayer::onFinished);
    t.Method("Play", static_cast<void (VideoPlayer::*)()>(&VideoPlayer::Play));
    t.Method("Cancel", &VideoPlayer::Cancel);
}

void RegisterVideoTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Get().Register<VideoPlayer>("VideoPlayer");
    Registry::Get().Register<VideoCover>("VideoCover");
}

void VideoPlayer::OnFirstFrame() {
    if (playOnCreate && !playing_ && !finished_) Play();
}

void VideoPlayer::Play(const std::string& name) {
    url = name;
    Play();
}

void VideoPlayer::Play() {
    if (playing_) Finish(true);
    playing_ = true;
    finished_ = cancelled_ = false;
    clock_ = duration_ = 0;
    framesShown_ = 0;
    haveNext_ = streamEnded_ = false;
    shown_ = VideoFrame{};
    const std::string path = Assets::Root() + "/video/" + url;
    decoder_ = std::make_unique<VideoDecoder>();
    std::string err;
    if (url.empty() || !decoder_->Open(path, &err)) {
        Log::Warning("VideoPlayer on '" + object()->name + "': video '" + (url.empty() ? std::string("(no name)") : url) + "' " +
                     (url.empty() ? std::string("is not set") : err + " (looked for " + path + ")") + "; skipping it");
        Finish(false);
        return;
    }
    duration_ = decoder_->Duration();
    // The first picture must be there before we cover the screen, or the cover flashes black.
    haveNext_ = decoder_->NextFrame(next_, &err);
    if (!haveNext_) {
        Log::Warning("VideoPlayer on '" + object()->name + "': video '" + url + "' has no picture that decodes" +
                     (err.empty() ? std::string() : " (" + err + ")") + "; skipping it");
        Finish(false);
        return;
    }
    if (duration_ <= 0) duration_ = next_.time;  // unknown length: play until the pictures run out
    BuildCover();
    ShowFrame();
    if (playSound) {
        std::vector<float> samples;
        int channels = 0;
        std::string aerr;
        if (decoder_->DecodeAudio(kMixerSampleRate, samples, channels, &aerr) && !samples.empty()) {
            if (auto clip = SoundClip::FromSamples(url, kMixerSampleRate, channels, std::move(samples), &aerr)) {
                SoundPlayer* s = Get<SoundPlayer>();
                if (!s) s = object()->Add<SoundPlayer>();
                s->clip = clip;
                s->loop = false;
                s->Play();
                sound_ = s;
            }
        }
    }
}

void VideoPlayer::BuildCover() {
    if (cover_) return;
    SceneObject* go = SceneObject::Create("VideoCover", true, object()->scene());
    Canvas* canvas = go->Add<Canvas>();
    canvas->sortingOrder = sortingOrder;
    UiRect* r = go->uiRect();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeBeyondAnchors = {0, 0};
    Image* black = go->Add<Image>();
    black->color = Color{0, 0, 0, 1};
    go->Add<VideoCover>()->player = this;
    SceneObject* pic = SceneObject::Create("Picture", true, object()->scene());
    pic->transform()->SetParent(go->transform(), false);
    TextureImage* raw = pic->Add<TextureImage>();
    raw->receivesPointer = false;  // the tap goes to the cover
    picture_ = raw;
    cover_ = go;
}

void VideoPlayer::FitPicture() {
    TextureImage* raw = picture_.Get();
    if (!raw || shown_.width <= 0 || shown_.height <= 0) return;
    // Letterboxed: as large as the screen allows at the picture's own proportions.
    float sw = float(Screen::Width()), sh = float(Screen::Height());
    float k = std::min(sw / float(shown_.width), sh / float(shown_.height));
    UiRect* r = raw->object()->uiRect();
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->sizeBeyondAnchors = {float(shown_.width) * k, float(shown_.height) * k};
}

void VideoPlayer::ShowFrame() {
    std::swap(shown_, next_);
    ++framesShown_;
    // A new sprite per picture: the renderer keys its texture copy on the sprite object.
    if (TextureImage* raw = picture_.Get()) {
        sprite_ = Sprite::FromPixels(shown_.width, shown_.height, shown_.rgba);
        raw->texture = sprite_;
        FitPicture();
    }
    haveNext_ = false;
}

void VideoPlayer::OnFrame() {
    if (!playing_) return;
    clock_ += World::Get().realDeltaTime;
    std::string err;
    // Skip pictures whose time has passed on a slow frame; show the latest one that is due.
    for (;;) {
        if (!haveNext_ && !streamEnded_) {
            haveNext_ = decoder_->NextFrame(next_, &err);
            streamEnded_ = !haveNext_;
        }
        if (!haveNext_ || next_.time > clock_) break;
        ShowFrame();
    }
    if (!err.empty()) {
        Log::Warning("VideoPlayer on '" + object()->name + "': video '" + url + "' " + err + "; ending it");
        Finish(false);
        return;
    }
    if (!streamEnded_) return;
    // The last picture stays up for its own time, or until the header's length if that comes
    // sooner; a header claiming more than the stream holds must not keep the cover up.
    double end = shown_.time + decoder_->FrameStep();
    if (duration_ > shown_.time) end = std::min(end, duration_);
    if (clock_ >= end) Finish(false);
}

void VideoPlayer::Cancel() {
    if (playing_) Finish(true);
}

void VideoPlayer::Finish(bool wasCancelled) {
    playing_ = false;
    finished_ = true;
    cancelled_ = wasCancelled;
    decoder_.reset();
    if (SoundPlayer* s = sound_.Get()) s->Stop();
    sound_ = nullptr;
    if (SceneObject* c = cover_.Get()) Destroy(c);
    cover_ = nullptr;
    picture_ = nullptr;
    onFinished.Fire();
}

void VideoPlayer::OnDeactivate() {
    // An object switched off mid-video takes its cover with it.
    if (playing_) Finish(true);
}

void VideoPlayer::OnRemove() {
    if (SceneObject* c = cover_.Get()) Destroy(c);
}

void VideoCover::OnPointerDown(PointerEvent&) {
    if (VideoPlayer* p = player.Get())
        if (p->cancelOnTap) p->Cancel();
}

}  // namespace engine
