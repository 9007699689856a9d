{
  "Initializing...": "جارٍ التهيئة...",
  "Downloading...": "جارٍ التنزيل...",
  "Reconnecting...": "جارٍ إعادة الاتصال...",
  "Installing...": "جارٍ التثبيت...",
  "Installation completed.": "اكتمل التثبيت.",
  "Failed...": "فشل التثبيت.",
  "Change": "تغيير",
  "Insufficient disk space. Please allocate disk space or change the install location and try again.": "مساحة القرص غير كافية. يُرجى تحرير مساحة على القرص أو تغيير موقع التثبيت ثم المحاولة مرة أخرى."
}
