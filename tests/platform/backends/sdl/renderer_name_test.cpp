// Which GL renderers count as a GPU: automatic presentation leaves software
// rasterizers to the window's surface, where our scaler is cheaper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backends/sdl/presenter.h"

namespace {

struct renderer_case {
  const char* name;
  const char* gl_renderer;
  bool software;
};

// Matching has to ignore case, as LLVMPIPE shows, and cannot rest on "LLVM" alone: the radeonsi
// name contains "LLVM 15.0.6" and is still a GPU.
const renderer_case renderer_cases[] = {
    {"mesa_llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"mesa_softpipe", "softpipe", true},
    {"old_mesa_swrast", "Software Rasterizer (swrast)", true},
    {"capitals_too", "LLVMPIPE", true},
    {"amd_radeonsi", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    {"intel_iris", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"nvidia", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    {"virtual_machine_virgl", "virgl (NVIDIA GeForce RTX 3070)", false},
};

class gl_renderer_test : public ::testing::TestWithParam<renderer_case> {};

TEST_P(gl_renderer_test, software_rasterizers_are_told_from_gpus) {
  EXPECT_EQ(software_rasterizer(GetParam().gl_renderer), GetParam().software);
}

INSTANTIATE_TEST_SUITE_P(names, gl_renderer_test, ::testing::ValuesIn(renderer_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// A name ending in a slash makes only a folder, any other an ordinary file. The rows thus tell an
// empty dri/ from one with card0 in it, and from a plain file called dri.
struct device_case {
  const char* name;
  std::vector<const char*> files;  // made under a fresh dev folder
  bool gpu;
};

const device_case device_cases[] = {
    {"no_dri_folder", {}, false},
    {"empty_dri_folder", {"dri/"}, false},
    {"intel_or_amd_card", {"dri/card0"}, true},
    {"render_node_only", {"dri/renderD128"}, true},
    {"by_path_links_only", {"dri/by-path/"}, false},
    {"nvidia_proprietary", {"nvidiactl"}, true},
    {"a_file_called_dri", {"dri"}, false},
};

class graphics_device_test : public ::testing::TestWithParam<device_case> {};

TEST_P(graphics_device_test, a_gpu_is_looked_for_only_where_a_device_is) {
  namespace fs = std::filesystem;
  // The case name is part of the path, so the cases do not share a folder.
  const fs::path dev = fs::path(testing::TempDir()) / ("dev_" + std::string(GetParam().name));
  // Clears what an interrupted earlier run may have left; a stale dri/card0 would turn an expected
  // false into true.
  fs::remove_all(dev);
  fs::create_directories(dev);
  for (const std::string file : GetParam().files) {
    // For "dri/" the parent path is dri itself, so this alone makes the folder; for "dri/card0" it
    // makes dri and the next line adds the file. For "nvidiactl" it is the dev folder, which
    // exists already.
    fs::create_directories((dev / file).parent_path());
    if (!file.ends_with('/')) std::ofstream(dev / file).put('x');
  }
  EXPECT_EQ(graphics_device_present(dev.string()), GetParam().gpu);
  fs::remove_all(dev);
}

INSTANTIATE_TEST_SUITE_P(folders, graphics_device_test, ::testing::ValuesIn(device_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
