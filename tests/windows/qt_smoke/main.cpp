// One window with a Russian label: a sentence with every letter of the
// Russian alphabet. When the window has been shown, the program writes
// what it found to the file named by its first argument: the Qt platform,
// the label's font, whether that font has a glyph for each letter, and
// the window's size. It ends with 0 once the file named by its second
// argument exists (made by whoever looked at the window), or with 3 after
// two minutes.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) return 2;
  const QString result_path = args[1];
  const QString quit_path = args[2];

  QWidget window;
  window.setWindowTitle(QStringLiteral("Зинтар: проверка Qt"));
  auto* label = new QLabel(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю"));
  QFont font = label->font();
  font.setPointSize(14);
  label->setFont(font);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(label);
  window.resize(640, 120);
  window.move(20, 20);
  window.show();

  QTimer::singleShot(500, &window, [&] {
    const QFontMetrics metrics(label->font());
    bool glyphs = true;
    for (const QChar c : label->text())
      if (!c.isSpace() && !metrics.inFont(c)) glyphs = false;
    QFile file(result_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) QApplication::exit(4);
    QTextStream out(&file);
    out << "platform " << QGuiApplication::platformName() << '\n'
        << "font " << label->fontInfo().family() << '\n'
        << "glyphs " << (glyphs ? "all" : "missing") << '\n'
        << "shown " << (window.isVisible() ? "yes" : "no") << ' ' << window.width() << 'x' << window.height()
        << '\n';
  });

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QFile::exists(quit_path)) QApplication::exit(0);
  });
  poll.start(100);
  QTimer::singleShot(120000, [] { QApplication::exit(3); });
  return QApplication::exec();
}
