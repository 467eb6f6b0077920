// SPDX-License-Identifier: GPL-3.0-or-later
// Moving bytes through a descriptor whole: the one read loop and the one
// write loop of every program, both through the file operations' table.
#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

// Asked after a read or write was interrupted by a signal (EINTR): true
// stops the transfer there, as when a person pressed Ctrl-C; null, or
// false, carries on as if nothing had happened.
using Annullamento = bool (*)();

// Reads until `quanti` bytes are in or the file ends, resuming after short
// reads and EINTR. The count read, or -1 with errno set (EINTR when
// `annullata` said stop).
ssize_t leggi_tutto(int fd, void* dati, std::size_t quanti, Annullamento annullata = nullptr);
// The same from offset `dove` on, leaving the descriptor's offset alone.
ssize_t leggi_tutto_da(int fd, void* dati, std::size_t quanti, off_t dove);

// Writes every byte, resuming after short writes and EINTR, and tells how
// many went in; fewer than `quanti` means the system refused, errno then
// says why (EIO for a write that took nothing).
std::size_t scrivi_quanto_possibile(int fd, const void* dati, std::size_t quanti,
                                    Annullamento annullata = nullptr);
// The same, true when every byte went in.
bool scrivi_tutto(int fd, const void* dati, std::size_t quanti, Annullamento annullata = nullptr);
bool scrivi_tutto(int fd, std::string_view testo);
// The same from offset `dove` on, leaving the descriptor's offset alone.
std::size_t scrivi_quanto_possibile_a(int fd, const void* dati, std::size_t quanti, off_t dove);

// fsync: true once the file's bytes are on the disk. A FIFO or a device,
// which has nothing to flush (EINVAL), counts as flushed.
bool sincronizza(int fd);
