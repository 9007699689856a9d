{
  "Initializing...": "正在初始化...",
  "Downloading...": "正在下載...",
  "Reconnecting...": "正在重新連線...",
  "Installing...": "正在安裝...",
  "Installation completed.": "安裝完成。",
  "Failed...": "安裝失敗。",
  "Change": "變更",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "磁碟空間不足。請釋放磁碟空間或變更安裝位置後再試一次。"
}
