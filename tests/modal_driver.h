// Acts on the next modal widget that opens, from a timer, so that a test never blocks
// on a dialog: when_modal_opens(act) must be called before the call that opens it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void when_modal_opens(std::function<void(QWidget*)> act, int timeout_ms = 10000) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QPointer<QWidget> before = QApplication::activeModalWidget();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, before, act, timeout_ms]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != before.data() && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      act(modal);
      return;
    }
    if (clock->elapsed() > timeout_ms) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "no modal widget opened";
      if (modal != nullptr) modal->close();
    }
  });
  timer->start(5);
}
