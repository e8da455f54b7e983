// A stand-in for the POS program's screen: a frameless window at a given
// place that shows the text of a file (black on white, DejaVu Sans), read
// again every 100 ms so that a test can change the amount.
// Usage: test_amount_window FILE X Y WIDTH HEIGHT PIXEL_SIZE
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 7) return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QLabel label;
    label.setWindowTitle("POS amount");
    label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label.setAlignment(Qt::AlignCenter);
    label.setStyleSheet("background: white; color: black;");
    QFont font("DejaVu Sans");
    font.setPixelSize(std::atoi(argv[6]));
    label.setFont(font);
    label.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                      std::atoi(argv[5]));
    QTimer reread;
    QObject::connect(&reread, &QTimer::timeout, [&] {
        QFile source(file);
        if (source.open(QIODevice::ReadOnly)) label.setText(QString::fromUtf8(source.readAll()));
    });
    reread.start(100);
    label.show();
    return QApplication::exec();
}
