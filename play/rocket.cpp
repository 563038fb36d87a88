#include "play/rocket.h"

#include <memory>

#include "play/burst.h"
#include "play/media.h"
#include "play/state.h"

namespace {

// Frames the rockets have to strike. From any launch the ship can make in
// play (x 164 to 476) they strike within 224 frames or have missed: a missed
// pair that comes round again reaches the queen only after 6 seconds, with
// her half under the status bar, and one launched further to one side circles
// for good.
constexpr int STRIKE_FRAMES = 240;

bool rockets_have_missed() {
  bool missed = true;
  rocket_list.each([&missed](const rocket_tag& r) { missed = missed && r.age >= STRIKE_FRAMES; });
  return missed;
}

// The queen is hit: the ship flies off under a large blast on her.
void strike_queen() {
  play_phase = PHASE_SHIP_LEAVES;
  play_sfx(snd_explode);
  play_sfx(snd_flyout);
  burst(static_cast<float>(queen_x), queen_y, QUEEN_BURST);
}

}  // namespace

void rocket_tag::create_it(float x, float y) {
  for (const float offset : {-24.0f, 24.0f}) {
    rocket_tag& r = rocket_list.add(std::make_unique<rocket_tag>());
    r.x = x + offset;
    r.y = y;
    r.angle = 0.0f;
  }
}

void rocket_tag::erase_all() { rocket_list.clear(); }

void rocket_tag::update_all() {
  rocket_list.walk([](rocket_tag& r) { r.update(); });
  // Both rockets can fly past the queen when the ship stood far to one side;
  // the round must still end, so their miss (or their leaving the screen)
  // counts as the strike, while the queen is still well in sight.
  if (play_phase == PHASE_ROCKETS && rockets_have_missed()) strike_queen();
}

void rocket_tag::update() {
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  set_rotation(angle);
  draw_image(img_rocket, x, y, 0);

  x = static_cast<float>(x + sin_deg(angle) * 2.5);
  y = static_cast<float>(y - cos_deg(angle) * 2.5);
  if (x > static_cast<float>(queen_x)) {
    angle -= 1.5f;
  } else if (x < static_cast<float>(queen_x)) {
    angle += 1.5f;
  }
  smoke_tag::create_it(x, y);
  set_rotation(0.0f);
  age += 1;

  if (play_phase == PHASE_ROCKETS && images_collide(img_rocket, static_cast<int>(x), static_cast<int>(y), 0,
                                                    img_queen, queen_x, static_cast<int>(queen_y), 0)) {
    rocket_list.remove(*this);
    strike_queen();
  }
  if (y < -10.0f) rocket_list.remove(*this);
}
