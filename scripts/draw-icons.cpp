// Draws the program's pictures into src/resources/images: the four 16 x 16 state images of
// the progress window's rows, the three 32 x 32 application icons and the editor's 16 x 16
// button pictures (each grid-action picture also in grey, for an action that is off). Run it again after a
// change and commit the PNG files:
//   g++ -std=c++20 -fPIC scripts/draw-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw-icons QT_QPA_PLATFORM=offscreen /tmp/draw-icons src/resources/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <cstdio>

namespace {

QImage NewImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A lamp seen from the front: a glass ball lit from the upper left, in a dark ring.
void DrawLamp(QPainter& p, QRectF ball, QColor light) {
    QRadialGradient glow(ball.left() + ball.width() * 0.35, ball.top() + ball.height() * 0.3,
                         ball.width() * 0.7);
    glow.setColorAt(0.0, light.lighter(170));
    glow.setColorAt(0.45, light);
    glow.setColorAt(1.0, light.darker(190));
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(glow);
    p.drawEllipse(ball);
}

// The letters IB in blue, drawn pixel by pixel so that they stay sharp at 16 x 16.
void DrawIB(QPainter& p, int left, int top) {
    static const char* const kGlyphs[] = {
        "###.####.", ".#..#...#", ".#..####.", ".#..#...#", "###.####.",
    };
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 200));
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; kGlyphs[row][col] != '\0'; ++col) {
            if (kGlyphs[row][col] == '#') {
                p.drawRect(left + col, top + row, 1, 1);
            }
        }
    }
}

QImage StateImage(QColor light) {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawLamp(p, QRectF(3.5, 0.5, 9, 9), light);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawIB(p, 3, 11);
    return image;
}

QImage Computer() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(1, 1, 13, 9);  // monitor case
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 170));
    p.drawRect(3, 3, 10, 6);  // screen
    p.setBrush(QColor(120, 190, 255));
    p.drawRect(4, 4, 3, 1);  // a reflection on the glass
    p.setBrush(QColor(110, 110, 110));
    p.drawRect(6, 11, 4, 1);  // stand
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(1, 13, 13, 2);  // keyboard
    return image;
}

QImage RoundIcon(QColor colour) {
    QImage image = NewImage(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(12, 10, 22);
    fill.setColorAt(0.0, colour.lighter(150));
    fill.setColorAt(1.0, colour.darker(130));
    p.setPen(QPen(colour.darker(200), 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    return image;
}

// A batch is running: a green disc with a white "play" triangle.
QImage ProcessIcon() {
    QImage image = RoundIcon(QColor(30, 160, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(12, 9), QPointF(23, 16), QPointF(12, 23)}));
    return image;
}

// The last run failed: a red disc with a white cross.
QImage ErrorIcon() {
    QImage image = RoundIcon(QColor(210, 30, 30));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
    return image;
}

// Nothing runs: a slate-blue disc with a white "stop" square.
QImage StopIcon() {
    QImage image = RoundIcon(QColor(70, 90, 130));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10.5, 10.5, 11, 11), 1.5, 1.5);
    return image;
}


// The same picture in shades of grey, lighter, for an action that is switched off.
QImage Grey(const QImage& colour) {
    QImage image = colour.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int grey = 110 + qGray(c.rgb()) / 2;
            image.setPixelColor(x, y, QColor(grey, grey, grey, c.alpha()));
        }
    }
    return image;
}

QImage Plus() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(0, 100, 0));
    p.setBrush(QColor(40, 180, 40));
    p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(9, 1), QPoint(9, 6), QPoint(14, 6), QPoint(14, 9),
                            QPoint(9, 9), QPoint(9, 14), QPoint(6, 14), QPoint(6, 9), QPoint(1, 9),
                            QPoint(1, 6), QPoint(6, 6)}));
    return image;
}

QImage Minus() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(120, 0, 0));
    p.setBrush(QColor(220, 30, 30));
    p.drawRect(1, 6, 13, 3);
    return image;
}

QImage Pencil() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 0), 1.0));
    p.setBrush(QColor(250, 200, 40));
    p.drawPolygon(QPolygonF({QPointF(11, 1.5), QPointF(14.5, 5), QPointF(5, 14.5), QPointF(1.5, 14.5),
                             QPointF(1.5, 11)}));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(1.5, 11), QPointF(5, 14.5), QPointF(1.5, 14.5)}));
    return image;
}

// An arrow pointing up, or down when `down` is set.
QImage Arrow(bool down) {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 100, 0), 1.0));
    p.setBrush(QColor(40, 180, 40));
    QPolygonF arrow({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(10.5, 8), QPointF(10.5, 14.5),
                     QPointF(5.5, 14.5), QPointF(5.5, 8), QPointF(1.5, 8)});
    if (down) {
        arrow = QTransform(1, 0, 0, -1, 0, 16).map(arrow);
    }
    p.drawPolygon(arrow);
    return image;
}

// An open folder: the browse buttons of the path fields.
QImage Folder() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(120, 90, 10));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13),
                            QPoint(1, 13)}));
    p.setBrush(QColor(250, 225, 130));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    return image;
}

// A floppy disk: the save button.
QImage Disk() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(20, 40, 90));
    p.setBrush(QColor(50, 90, 170));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(3, 9, 9, 5);
    return image;
}

// A door with an arrow leaving it: the exit button.
QImage Door() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(80, 50, 20));
    p.setBrush(QColor(170, 110, 50));
    p.drawRect(1, 1, 8, 14);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.0));
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
    p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
    return image;
}

// A small "play" triangle or "stop" square for the start and stop buttons.
QImage Play() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 100, 0), 1.0));
    p.setBrush(QColor(40, 180, 40));
    p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(14, 8), QPointF(3.5, 14.5)}));
    return image;
}

QImage Halt() {
    QImage image = NewImage(16);
    QPainter p(&image);
    p.setPen(QColor(120, 0, 0));
    p.setBrush(QColor(220, 30, 30));
    p.drawRect(2, 2, 11, 11);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-icons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* file;
        QImage image;
    } pictures[] = {
        {"state-failed.png", StateImage(QColor(230, 20, 20))},
        {"state-running.png", StateImage(QColor(40, 255, 60))},
        {"state-idle.png", StateImage(QColor(0, 110, 30))},
        {"state-computer.png", Computer()},
        {"PROCESS.png", ProcessIcon()},
        {"ERROR.png", ErrorIcon()},
        {"STOP.png", StopIcon()},
        {"edit-add.png", Plus()},
        {"edit-rename.png", Pencil()},
        {"edit-delete.png", Minus()},
        {"edit-up.png", Arrow(false)},
        {"edit-down.png", Arrow(true)},
        {"edit-add-off.png", Grey(Plus())},
        {"edit-rename-off.png", Grey(Pencil())},
        {"edit-delete-off.png", Grey(Minus())},
        {"edit-up-off.png", Grey(Arrow(false))},
        {"edit-down-off.png", Grey(Arrow(true))},
        {"browse.png", Folder()},
        {"save.png", Disk()},
        {"exit.png", Door()},
        {"run-start.png", Play()},
        {"run-stop.png", Halt()},
    };
    for (const auto& picture : pictures) {
        if (!picture.image.save(out.filePath(QLatin1String(picture.file)))) {
            std::fprintf(stderr, "cannot write %s\n", picture.file);
            return 1;
        }
    }
    return 0;
}
