/*
 * Polls the registered screen report in each late update, waits until the same screen has been
 * seen kSteadyFrames times in a row, then lets enter switch the music once for that change.
 */
#include "game/audio/music_director.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"

namespace game {
namespace {

MusicDirector::ScreenReport screenReport = nullptr;

}  // namespace

MusicScreen MusicDirector::screen() const {
  return screenReport ? screenReport() : MusicScreen::Menu;
}

void MusicDirector::registerScreenReport(ScreenReport report) {
  screenReport = report;
}

void MusicDirector::lateUpdate() {
  AudioManager* audio = AudioManager::instance.get();
  if (!audio || audio != object().getComponent<AudioManager>()) return;  // a copy that is going away
  const MusicScreen now = screen();
  // With Menu playing, Play seen in three updates counts 1, 2, 3 and is entered on the third;
  // another screen in between starts the count at 1 again.
  seenFrames_ = now == seen_ ? seenFrames_ + 1 : 1;
  seen_ = now;
  if (now != playing_ && seenFrames_ >= kSteadyFrames) enter(*audio, now);
}

void MusicDirector::enter(AudioManager& audio, MusicScreen screen) {
  // Recorded whether or not sound is on, so a stinger refused while it is off is not played late
  // when sound returns on the same screen.
  playing_ = screen;
  switch (screen) {
    case MusicScreen::Menu:
      audio.PlayMusic(menuMusic);
      break;
    case MusicScreen::Play:
      audio.PlayMusic(playMusic);
      break;
    case MusicScreen::Success:
    case MusicScreen::Fail:
      audio.StopMusic();
      audio.PlaySfx(screen == MusicScreen::Success ? successSting : failSting, 0, 1);
      break;
    case MusicScreen::None:
      audio.StopMusic();
      break;
  }
}

void MusicDirector::describe(engine::TypeBuilder<MusicDirector>& t) {
  t.field("menuMusic", &MusicDirector::menuMusic)
      .field("playMusic", &MusicDirector::playMusic)
      .field("successSting", &MusicDirector::successSting)
      .field("failSting", &MusicDirector::failSting);
}

}  // namespace game
