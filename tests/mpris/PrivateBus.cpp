/*
 * Starts a session dbus-daemon as a child and reads the bus address it prints, then runs busctl
 * against that address without blocking the caller's event loop. ChangeLog stores each
 * PropertiesChanged as a plain map. An empty address marks a daemon that failed to start or
 * printed nothing within the wait.
 */
#include "PrivateBus.h"

#include <QProcessEnvironment>
#include <QTest>

namespace tonaro::test {

PrivateBus::PrivateBus() {
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
  daemon_.start();
  if (!daemon_.waitForStarted(5000)) return;
  // The address is the first line the daemon prints.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) daemon_.kill();
  daemon_.waitForFinished(3000);
}

PrivateBus::Result PrivateBus::Busctl(const QStringList& arguments) const {
  QProcess process;
  // Only the bus address is overridden, so busctl --user reaches this daemon.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral("busctl"), QStringList{QStringLiteral("--user")} + arguments);
  Result result;
  if (!process.waitForStarted(5000)) return result;
  // Not waitForFinished: the player answering lives on this thread's loop.
  (void)QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
  // After 10 s the process is killed and the result keeps its exitCode of -1.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(3000);
    return result;
  }
  // A crash gives -1, like a failure to start.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

}  // namespace tonaro::test

#include <QDBusArgument>
#include <QDBusMetaType>

namespace tonaro::test {

void ChangeLog::Received(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  // PropertiesChanged carries the interface and then the changed map; a message with fewer
  // arguments is skipped.
  if (arguments.size() < 2) return;
  QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
  if (changed.contains(QStringLiteral("Metadata"))) {
    const QVariant metadata = changed.value(QStringLiteral("Metadata"));
    // A nested Metadata still arrives as a QDBusArgument, so it is unpacked for toMap.
    if (metadata.canConvert<QDBusArgument>()) {
      changed.insert(QStringLiteral("Metadata"), qdbus_cast<QVariantMap>(metadata));
    }
  }
  changes.push_back(changed);
}

}  // namespace tonaro::test
