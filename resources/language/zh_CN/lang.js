{
  "Initializing...": "正在初始化...",
  "Downloading...": "正在下载...",
  "Reconnecting...": "正在重新连接...",
  "Installing...": "正在安装...",
  "Installation completed.": "安装完成。",
  "Failed...": "安装失败。",
  "Change": "更改",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "磁盘空间不足。请释放磁盘空间或更改安装位置后重试。"
}
