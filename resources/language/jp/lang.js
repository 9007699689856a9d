{
  "Initializing...": "初期化中...",
  "Downloading...": "ダウンロード中...",
  "Reconnecting...": "再接続しています...",
  "Installing...": "インストール中...",
  "Installation completed.": "インストールが完了しました。",
  "Failed...": "インストールに失敗しました。",
  "Change": "変更",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "ディスクの空き容量が不足しています。空き容量を確保するか、インストール先を変更してから、もう一度お試しください。"
}
