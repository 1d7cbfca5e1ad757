// The program itself, started twice: the later start hands its names to the
// running player and ends. No session bus (the address points nowhere), the
// user's folders in the test's own folder, and the running player seen
// through the list it writes a moment after each change.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>

#include "playlist/PlayListClass.h"

namespace tonaro::test {
namespace {

class OnePlayerProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "one-player-test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    (void)app;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"run", "config", "data", "home"}) QDir(dir_.path()).mkpath(sub);
    QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert("SDL_AUDIODRIVER", "dummy");
    env_.insert("XDG_RUNTIME_DIR", Path("run"));
    env_.insert("XDG_CONFIG_HOME", Path("config"));
    env_.insert("XDG_DATA_HOME", Path("data"));
    env_.insert("HOME", Path("home"));
    env_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Path("run/no-bus"));
  }

  void TearDown() override {
    for (auto& p : players_) {
      p->kill();
      p->waitForFinished(5000);
    }
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  QString Socket() const { return Path("run/tonaro.socket"); }
  QString SavedList() const { return Path("data/Tonaro/playlist.pls"); }

  QProcess& Run(const QStringList& arguments, const QString& folder = {}) {
    players_.push_back(std::make_unique<QProcess>());
    QProcess& p = *players_.back();
    p.setProcessEnvironment(env_);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TONARO_BINARY), arguments);
    EXPECT_TRUE(p.waitForStarted(5000));
    return p;
  }

  // A first player, listening.
  QProcess& RunFirst(const QStringList& arguments = {}) {
    QProcess& p = Run(arguments);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Socket()); }, 10000));
    return p;
  }

  // A one-second silent WAV.
  QString Wav(const QString& name) {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = 44100 * 4;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(44100 * 4)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    file.write(QByteArray(int(bytes), '\0'));
    return file.fileName();
  }

  std::vector<std::string> SavedEntries() const {
    TPlaylist list;
    if (!QFile::exists(SavedList())) return {};
    list.LoadPLS(SavedList().toStdString(), true);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetEntryFileName(i));
    return names;
  }

  QTemporaryDir dir_;
  QProcessEnvironment env_;
  std::vector<std::unique_ptr<QProcess>> players_;
};

TEST_F(OnePlayerProcessTest, LaterStartsHandTheirNamesOverAndEnd) {
  QProcess& first = RunFirst();
  const QString song = Wav("pesma.wav");
  const QString other = Wav("druga.wav");
  QFile list(Path("lista.pls"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(("[playlist]\nFile1=" + other + "\nTitle1=druga\nNumberOfEntries=1\n").toUtf8());
  list.close();
  const QString address = QStringLiteral("http://127.0.0.1:9/radio.mp3");

  // The song by a name relative to the later start's folder, not the first's.
  const QStringList cases[] = {{QStringLiteral("pesma.wav")}, {list.fileName()}, {address}, {}};
  for (const QStringList& arguments : cases) {
    QElapsedTimer clock;
    clock.start();
    QProcess& later = Run(arguments, dir_.path());
    ASSERT_TRUE(later.waitForFinished(5000));
    std::printf("hand-over of {%s}: the later start ended after %lld ms\n",
                qPrintable(arguments.join(' ')), static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(later.exitCode(), 0);
  }
  EXPECT_EQ(first.state(), QProcess::Running);
  const std::vector<std::string> expected = {song.toStdString(), other.toStdString(),
                                             address.toStdString()};
  (void)QTest::qWaitFor([&] { return SavedEntries() == expected; }, 10000);
  EXPECT_EQ(SavedEntries(), expected);
}

// What a hung player shows a later start: its socket takes connections (the
// kernel queues them) and nothing ever answers. A player stopped with SIGSTOP
// was seen answering now and then under a loaded parallel run, so the test
// holds the socket itself.
class HungListener {
 public:
  explicit HungListener(const QString& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    EXPECT_LT(std::size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(fd_, 8), 0);
  }
  ~HungListener() { ::close(fd_); }
  HungListener(const HungListener&) = delete;
  HungListener& operator=(const HungListener&) = delete;

 private:
  int fd_ = -1;
};

TEST_F(OnePlayerProcessTest, AHungPlayerIsReplacedAndANewInstanceStaysSeparate) {
  HungListener hung(Socket());
  QProcess& fresh = Run({Wav("pesma.wav")});
  // It waits for an answer that does not come, then plays on its own.
  EXPECT_FALSE(fresh.waitForFinished(2500));
  // The new player now answers later starts.
  QProcess& later = Run({});
  ASSERT_TRUE(later.waitForFinished(5000));
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_EQ(fresh.state(), QProcess::Running);

  QProcess& separate = Run({QStringLiteral("--new-instance")});
  EXPECT_FALSE(separate.waitForFinished(1500));
}

TEST_F(OnePlayerProcessTest, AKilledPlayerLeavesItsListBehind) {
  const QString song = Wav("pesma.wav");
  QProcess& first = RunFirst({song});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return SavedEntries() == std::vector<std::string>{song.toStdString()}; }, 10000));
  first.kill();
  first.waitForFinished(5000);
  // The socket it left does not keep the next start from being a player.
  QProcess& next = RunFirst();
  EXPECT_FALSE(next.waitForFinished(1000));
  EXPECT_EQ(SavedEntries(), std::vector<std::string>{song.toStdString()});
}

}  // namespace
}  // namespace tonaro::test
