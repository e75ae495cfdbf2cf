#pragma once
// The keys the game answers to, as DirectInput scan codes.

const int kKeyZ = 0x2C;
const int kKeyX = 0x2D;
const int kKeyC = 0x2E;
