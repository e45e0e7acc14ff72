// quorvel-icon FILE [SIZE]: writes the program's icon as a PNG, drawn by the
// game's own art code in the game's first three ring colours. The install
// step runs it, so no picture is kept in the tree.
#include <cstdlib>
#include <iostream>
#include <string>

#include "assets/Art.h"
#include "platform/render/PngWriter.h"
#include "scenes/GameScene.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: quorvel-icon FILE [SIZE]\n";
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::cerr << "quorvel-icon: SIZE must be 16 to 1024 pixels\n";
        return 2;
    }
    const auto colors = qv::RingColorTable();
    const qv::Result<> written =
        qv::WritePng(qv::DrawAppIcon(size, {colors[0], colors[1], colors[2]}), argv[1]);
    if (!written) {
        std::cerr << "quorvel-icon: " << written.Error().reason << "\n";
        return 1;
    }
    return 0;
}
