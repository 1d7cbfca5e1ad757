#pragma once

// A session bus of a test's own (dbus-daemon), and busctl calls on it made
// while the event loop runs, so that the player in this process can answer.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tonaro::test {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon did not start.
  const QString& address() const { return address_; }

  struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
  };
  // `busctl --user <arguments>` on this bus.
  Result Busctl(const QStringList& arguments) const;

 private:
  QProcess daemon_;
  QString address_;
};

}  // namespace tonaro::test

#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>
#include <vector>

namespace tonaro::test {

// Collects the PropertiesChanged signals that reach a listening connection,
// each as the map of changed properties (Metadata unpacked to a map too).
class ChangeLog : public QObject {
  Q_OBJECT

 public:
  std::vector<QVariantMap> changes;

 public slots:
  void Received(const QDBusMessage& message);
};

// Collects the Seeked signals (positions in microseconds).
class SeekLog : public QObject {
  Q_OBJECT

 public:
  std::vector<qlonglong> positions;

 public slots:
  void Received(qlonglong position) { positions.push_back(position); }
};

}  // namespace tonaro::test
