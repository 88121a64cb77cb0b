#pragma once

// The one place the server includes Asio, so every file sees it configured alike.
#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>
