#include "mpris/MprisRootAdaptor.h"

#include "mpris/MprisService.h"

namespace tonaro::ui {

MprisRootAdaptor::MprisRootAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

void MprisRootAdaptor::Raise() { service_.Raise(); }

void MprisRootAdaptor::Quit() { service_.Quit(); }

}  // namespace tonaro::ui
