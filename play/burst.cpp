/*
 * Sets off one explosion and its particles at the same point.
 */
#include "play/burst.h"

#include "play/explosion.h"
#include "play/particle.h"

void burst(float x, float y, burst_look look) {
  explosion_tag::create_it(x, y, look.small);
  particle_tag::create_em(x, y, look.particles, look.particle_frame);
}
