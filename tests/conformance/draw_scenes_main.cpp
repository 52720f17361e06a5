// Draws every conformance scene and writes it as <folder>/<scene>.ppm: run on
// Windows (or Wine) it records what the system's GDI paints.
#include "tests/conformance/gdi_scenes.h"
#include "tests/conformance/ppm_image.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    int failures = 0;
    for (const GdiScene& scene : ListGdiScenes()) {
        const std::string path = std::string(argv[1]) + "/" + scene.name + ".ppm";
        if (!WritePpm(path, DrawGdiScene(scene), scene.width, scene.height)) {
            std::fprintf(stderr, "cannot draw or write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
