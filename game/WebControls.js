// The game's keys as buttons on a touch screen, in the game's words: Z is
// rock in a match and starts one on the title, X is scissors and the
// ranking, C is paper; Z also leaves the ranking. Linked with --pre-js.
Module['quorvelControls'] = [
  { key: 'KeyZ', label: 'グー\nスタート・戻る' },
  { key: 'KeyX', label: 'チョキ\nランキング' },
  { key: 'KeyC', label: 'パー' },
];
