#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "core/forms/FolderBrowser.h"
#include "core/forms/QtSettingsOffDisk.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

// The program's folder dialog, used as the user uses it: it opens in one folder and is accepted in
// another. Afterwards the user's configuration folder holds no trace of either. Qt learns where
// that folder is once, so it is the test's own before anything of Qt runs (see main).

namespace dorvane {
namespace {

namespace fs = std::filesystem;

testing::TempHome* home = nullptr;

std::string ConfigDir() {
    return home->Path("config");
}

// Goes to folder in the first file dialog that shows up, and accepts it there.
void AcceptNextFileDialogIn(const QString& folder) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, folder] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible()) continue;
            dialog->setDirectory(folder);
            QMetaObject::invokeMethod(dialog, "accept");
            poll->deleteLater();
            return;
        }
    });
    poll->start(10);
}

std::vector<std::string> FilesUnder(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) files.push_back(entry.path().string());
    return files;
}

}  // namespace

class QtSettingsOffDiskTest : public QObject {
    Q_OBJECT

  private slots:
    void theFolderDialogLeavesNoTrailOfTheFoldersItWasIn() {
        KeepQtSettingsOffDisk();
        const std::string first = home->Path("first folder");
        const std::string chosen = home->Path("chosen folder");
        fs::create_directories(first);
        fs::create_directories(chosen);

        AcceptNextFileDialogIn(QString::fromStdString(chosen));
        QCOMPARE(QtFolderPicker().PickFolder("Choose a folder", first), chosen);

        const std::vector<std::string> written = FilesUnder(ConfigDir());
        for (const std::string& file : written) qWarning("written: %s", file.c_str());
        QVERIFY(written.empty());
        const QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
        QVERIFY(!qtSettings.contains(QStringLiteral("FileDialog/history")));
        QVERIFY(!qtSettings.contains(QStringLiteral("FileDialog/lastVisited")));
    }
};

}  // namespace dorvane

int main(int argc, char** argv) {
    dorvane::testing::TempHome temp;
    dorvane::home = &temp;
    std::filesystem::create_directories(temp.Path("config"));
    const dorvane::testing::ScopedEnv config("XDG_CONFIG_HOME", temp.Path("config"));
    QApplication app(argc, argv);
    dorvane::QtSettingsOffDiskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_settings_off_disk_test.moc"
