{
  "Initializing...": "กำลังเริ่มต้น...",
  "Downloading...": "กำลังดาวน์โหลด...",
  "Reconnecting...": "กำลังเชื่อมต่อใหม่...",
  "Installing...": "กำลังติดตั้ง...",
  "Installation completed.": "ติดตั้งเสร็จสมบูรณ์",
  "Failed...": "การติดตั้งล้มเหลว",
  "Change": "เปลี่ยน",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "พื้นที่ดิสก์ไม่เพียงพอ โปรดเพิ่มพื้นที่ว่างในดิสก์หรือเปลี่ยนตำแหน่งการติดตั้ง แล้วลองอีกครั้ง"
}
