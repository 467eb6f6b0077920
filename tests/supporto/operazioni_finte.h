// SPDX-License-Identifier: GPL-3.0-or-later
// The level library's file operations with some calls replaced, for the
// scope of a test: a fault the disk would hardly give on demand.
#pragma once

#include <functional>

#include "livello/sistema.h"

class ConOperazioni {
public:
    explicit ConOperazioni(const std::function<void(OperazioniFile&)>& cambia)
    {
        cambia(finte_);
        usa_operazioni(&finte_);
    }
    ~ConOperazioni() { usa_operazioni(nullptr); }
    ConOperazioni(const ConOperazioni&) = delete;
    ConOperazioni& operator=(const ConOperazioni&) = delete;

private:
    OperazioniFile finte_ = operazioni_di_sistema();
};
