/*
 * Gathers the game's globals into one JSON object and hands it out in two forms: as one text, or
 * as key and text pairs for digests. Both forms are built by the same function, so a key added
 * there shows up in both. The music entry comes either from the live channel or from a copy taken
 * as the exit path begins.
 */
#include "shell/state_dump.h"

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "play/media.h"
#include "play/sound_log.h"
#include "play/state.h"

using nlohmann::json;

namespace {
json music_now() {
  return {{"track", current_music_track()},
          {"playing", channel_playing(music_channel)},
          {"volume", channel_volume(music_channel)}};
}
// Null until remember_music_at_exit runs; state_object then falls back to the live channel even
// when asked for the exit state.
json music_at_exit;
}  // namespace

void remember_music_at_exit() { music_at_exit = music_now(); }

namespace {
// sounds: which effects to list: those of frames from first to last.
json state_object(long frame, long first_sound_frame, long last_sound_frame, bool at_exit) {
  // Made an array explicitly, so that with nothing to list it is written as [] and not as null.
  json lbees = json::array();
  lbee_list.each([&](const lbee_tag& b) {
    lbees.push_back({{"letter", b.letter}, {"x", b.x}, {"y", b.y}, {"angle", b.angle}});
  });
  json sounds = json::array();
  for (const auto& s : sounds_between(first_sound_frame, last_sound_frame))
    sounds.push_back({{"frame", s.frame}, {"name", s.name}, {"volume", s.volume}});
  const player_tag& p = the_player;
  // A braced list of pairs that each start with a string becomes a JSON object; pointer holds two
  // plain numbers and so becomes an array.
  json state = {
      {"frame", frame},
      {"game_mode", game_mode},
      {"play_phase", play_phase},
      {"quit_requested", quit_requested},
      {"difficulty", difficulty},
      {"attack_mode", attack_mode},
      {"sound_volume_index", sound_volume_index},
      {"music_volume_index", music_volume_index},
      {"hidden_word", hidden_word},
      {"word_letters", word_letters},
      {"letters_left", letters_left},
      {"player",
       {{"score", p.score},
        {"best_sc", p.best_sc},
        {"new_bs", p.new_bs},
        {"level", p.level},
        {"guess", p.guess},
        {"time", p.time},
        {"dying", p.dying},
        {"x", p.x},
        {"y", p.y}}},
      {"swarm_radius", swarm_radius},
      {"swarm_spin", swarm_spin},
      {"swarm_alpha", swarm_alpha},
      {"queen_x", queen_x},
      {"queen_y", queen_y},
      {"attack_wave", attack_wave},
      {"abee_launched", abee_launched},
      {"wave_hits", wave_hits},
      {"game_over_timer", game_over_timer},
      {"pointer", {mouse_x(), mouse_y()}},
      {"counts",
       {{"stars", star_list.size()},
        {"lbees", lbee_list.size()},
        {"abees", abee_list.size()},
        {"lasers", laser_list.size()},
        {"particles", particle_list.size()},
        {"explosions", explosion_list.size()},
        {"rockets", rocket_list.size()},
        {"smoke", smoke_list.size()}}},
      {"lbees", lbees},
      {"music", at_exit && !music_at_exit.is_null() ? music_at_exit : music_now()},
      {"sounds", sounds},
  };
  // Only a daily game names its day: a normal game's state stays as it was.
  if (!daily_challenge_date.empty()) state["daily"] = daily_challenge_date;
  return state;
}
}  // namespace

std::string state_json(long frame, long sounds_of_frame) {
  // A negative value lists the effects of frames 0 to frame and prefers the remembered music. With
  // (500, 120) only frame 120's effects are listed, and the music is read live.
  if (sounds_of_frame < 0) return state_object(frame, 0, frame, true).dump();
  return state_object(frame, sounds_of_frame, sounds_of_frame, false).dump();
}

state_fields state_digest_fields(long sounds_from) {
  const long frame = frames_presented();
  state_fields fields;
  // Once the music has been remembered, digests use that copy too, so they agree with the final
  // state.
  const json state = state_object(frame, sounds_from, frame, !music_at_exit.is_null());
  // The object keeps its keys sorted, so the fields come out in the same order at every call,
  // whatever the order above.
  for (auto it = state.begin(); it != state.end(); ++it)
    if (it.key() != "frame") fields.emplace_back(it.key(), it.value().dump());
  return fields;
}
