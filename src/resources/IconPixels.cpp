// Build tool: turns the program icon into ARGB pixel values the program compiles in, so that
// showing the icon at start reads no image file and probes no image-format plug-in.
//   fiskalo_icon_pixels ICON.png OUTPUT.inc
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.png OUTPUT.inc\n", argv[0]);
        return 2;
    }
    const QImage icon =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated from %s by fiskalo_icon_pixels.\n", argv[1]);
    std::fprintf(out, "constexpr int ProgramIconSize = %d;\n", icon.width());
    std::fprintf(out, "alignas(4) constexpr unsigned int ProgramIconPixels[] = {");
    for (int y = 0; y < icon.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(icon.constScanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            std::fprintf(out, "%s0x%08x,", (x % 8 == 0) ? "\n    " : " ", line[x]);
        }
    }
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
