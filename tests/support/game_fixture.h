// A clean game for each test: the headless platform, every global at its
// starting value, the media loaded and the random sequence seeded.
#pragma once

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/startup.h"
#include "play/media.h"
#include "play/state.h"

class game_test : public ::testing::Test {
 protected:
  void SetUp() override;
};

// Starts the headless platform once per test program.
void start_test_platform();
